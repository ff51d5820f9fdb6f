#pragma once

#include "skin/skin.h"

#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <thread>

namespace orvane {

struct SkinRead {
    std::optional<Skin> skin;
    QString error; // when there is no skin: what is wrong with it
};

// Reads a skin from its settings text; `loadPicture` gives the picture of a
// file name the text lists (a null image when there is none). The text has
// the sections VERSION, PICTURES, FORMINFO, SKINCOLORS, SKINOBJECTS and
// SKINCONTROLS; resources/skins/README.md is the reference of its keys. A
// skin that lacks a section, a picture or a setting the frame needs, or whose
// rectangles leave their picture, is refused with the reason.
// With `pictureSize` (the size of a file's picture, invalid when there is none),
// the @2x pictures are only measured here and decoded by `loadPicture` when
// first drawn by a copy of `loadPicture`: what it refers to must outlive the skin.
// Makes no font, so that it may run beside the font registration (see
// readStoredSkinAside()).
SkinRead readSkin(QByteArrayView settingsText,
                  const std::function<QImage(const QString &file)> &loadPicture,
                  const std::function<QSize(const QString &file)> &pictureSize = {});

// The skin stored with the program, "iOS4_Ext", read once.
const SkinRead &storedSkin();

// Reads the stored skin on a thread of its own while the calling thread, the GUI thread, goes on
// (the program registers its fonts meanwhile), then runs `thenDecode` there (more of the
// program's pictures). Join it before the skin is used, or let the skin's first use wait for it.
// Reading may run there because it makes no font: the skin's fonts stay DesktopFontSpec values
// until the GUI thread makes them (desktopFont() ends the program when called on another thread).
// On Windows it also must leave no thread_local with a destructor behind, which a MinGW build
// mishandles as the thread ends: see stored_skin.cpp.
std::jthread readStoredSkinAside(std::function<void()> thenDecode = {});

} // namespace orvane
