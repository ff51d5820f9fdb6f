/*
 * Turns skin settings text into a Skin, or into the reason it is refused. readSkin parses the text
 * into sections, then Reader runs its steps in a fixed order. Each step either fills m_skin or
 * returns a Refusal, and readSkin hands the refusal's text back as the error. The value readers
 * (numbers, rectangle, margins, colour, font, stretch) return a Checked<T>, so any step can pass a
 * refusal straight up. Pieces are checked only after a whole section is read, because their
 * settings may come in any order; m_rectLines keeps the setting behind each state rectangle so a
 * bad rectangle is blamed on its own line.
 */
#include "skin/skin_reader.h"

#include "skin/desktop_font.h"
#include "skin/skin_settings.h"

#include <QHash>
#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace orvane {
namespace {

// Why a skin is refused; every check hands it back to readSkin.
struct Refusal {
    QString why;
};

// A value read from the settings text, or the refusal that stopped it.
template <class T> class Checked {
public:
    // Both constructors are implicit, so a reader can return either a plain value or a Refusal and
    // the caller's return type converts it.
    Checked(T value) : m_value(std::move(value)) {}
    Checked(Refusal refusal) : m_refusal(std::move(refusal)) {}

    // True only when a value is held; refusal() holds the reason only when this is false, and
    // operator* may be used only when it is true.
    explicit operator bool() const { return m_value.has_value(); }
    const T &operator*() const { return *m_value; }
    const Refusal &refusal() const { return m_refusal; }

private:
    std::optional<T> m_value;
    Refusal m_refusal;
};

// A step that reads into the skin: nothing when it went well.
using Step = std::optional<Refusal>;

QString where(const SkinSetting &setting)
{
    return u"line %1 (%2)"_s.arg(setting.line).arg(QString::fromLatin1(setting.key));
}

Refusal refusal(const SkinSetting &setting, const QString &what)
{
    return {where(setting) + u": "_s + what};
}

// Needs exactly `count` comma-separated parts, each trimmed and read as an int. With a count of 3,
// "1, 2,3" gives {1,2,3}; "1,2" is refused for its count, and "1,x,3" or a part too large for an
// int is refused as not a number.
Checked<QList<int>> numbers(const SkinSetting &setting, qsizetype count)
{
    const QList<QByteArrayView> parts = splitValue(setting.value, ',');
    if (parts.size() != count)
        return refusal(setting, u"expected %1 numbers"_s.arg(count));
    QList<int> values;
    for (const QByteArrayView part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (!ok)
            return refusal(setting, u"not a number"_s);
        values.append(value);
    }
    return values;
}

Checked<QRect> rectangle(const SkinSetting &setting)
{
    const Checked<QList<int>> v = numbers(setting, 4);
    if (!v)
        return v.refusal();
    // The width and height must be positive and the place non-negative: "0,0,16,16" passes,
    // "0,0,0,16" and "-1,0,16,16" are refused.
    if ((*v)[2] <= 0 || (*v)[3] <= 0 || (*v)[0] < 0 || (*v)[1] < 0)
        return refusal(setting, u"a rectangle needs a place and a size"_s);
    return QRect((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
}

Checked<QMargins> margins(const SkinSetting &setting)
{
    const Checked<QList<int>> v = numbers(setting, 4);
    if (!v)
        return v.refusal();
    // Zero is allowed for any side; only a negative value is refused.
    for (const int m : *v) {
        if (m < 0)
            return refusal(setting, u"margins cannot be negative"_s);
    }
    return QMargins((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
}

Checked<QColor> colour(const SkinSetting &setting)
{
    const QByteArrayView value = setting.value;
    // Six hex digits and nothing else: the number reader alone would also
    // take a sign, blanks or "0x".
    const auto hexDigit = [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    // Exactly '#' and six hex digits, in either case: "#1a2B3c" passes, "#fff" and "#12345g" are
    // refused.
    if (value.size() != 7 || value.front() != '#' ||
        !std::all_of(value.begin() + 1, value.end(), hexDigit))
        return refusal(setting, u"a colour reads #RRGGBB"_s);
    // Six hex digits always fit in 24 bits, so OR-ing in 0xff000000 makes the colour fully opaque:
    // "#102030" becomes 0xff102030.
    return QColor::fromRgb(QRgb(0xff000000u | value.sliced(1).toUInt(nullptr, 16)));
}

Checked<DesktopFontSpec> font(const SkinSetting &setting)
{
    const std::optional<DesktopFontSpec> font = parseDesktopFont(setting.value);
    if (!font)
        return refusal(setting, u"a font reads family,height[,bold][,underline]"_s);
    return *font;
}

Checked<SkinStretch> stretch(const SkinSetting &setting)
{
    // The words are compared byte for byte, so "Any" or " any" is refused.
    if (setting.value == "any")
        return SkinStretch::Any;
    if (setting.value == "width")
        return SkinStretch::Width;
    if (setting.value == "height")
        return SkinStretch::Height;
    if (setting.value == "fixed")
        return SkinStretch::Fixed;
    return refusal(setting, u"stretch is any, width, height or fixed"_s);
}

// Maps the settings word to a state ("hover" gives Hovered); nullopt tells readPieceProperty that
// a property is not a state rectangle.
std::optional<SkinState> stateNamed(QByteArrayView name)
{
    if (name == "normal")
        return SkinState::Normal;
    if (name == "hover")
        return SkinState::Hovered;
    if (name == "pressed")
        return SkinState::Pressed;
    if (name == "disabled")
        return SkinState::Disabled;
    return std::nullopt;
}

Checked<const SkinSection *> required(const SkinSettings &settings, QByteArrayView name)
{
    if (const SkinSection *section = settings.section(name))
        return section;
    return Refusal{u"the section [%1] is missing"_s.arg(QString::fromLatin1(name))};
}

// Returns the first setting with the key, so a later repeat of that key is not what readKey reads.
Checked<const SkinSetting *> requiredKey(const SkinSection &section, QByteArrayView key)
{
    for (const SkinSetting &setting : section.settings) {
        if (setting.key == key)
            return &setting;
    }
    return Refusal{
        u"[%1] has no %2"_s.arg(QString::fromLatin1(section.name), QString::fromLatin1(key))};
}

// Reads the `key` of `section` with `read` into `target`.
template <class T, class Read>
Step readKey(const SkinSection &section, QByteArrayView key, Read read, T &target)
{
    // A missing key and a badly written value both end this step with their own reason; `target`
    // is written only on success.
    const Checked<const SkinSetting *> setting = requiredKey(section, key);
    if (!setting)
        return setting.refusal();
    const Checked<T> value = read(**setting);
    if (!value)
        return value.refusal();
    target = *value;
    return std::nullopt;
}

class Reader {
public:
    Reader(const SkinSettings &settings, const std::function<QImage(const QString &)> &load,
           const std::function<QSize(const QString &)> &measure)
        : m_settings(settings), m_load(load), m_measure(measure)
    {
    }

    Checked<Skin> read()
    {
        // The order matters: the frame, objects and controls look pictures up by name in m_names,
        // which readPictures fills. The first refusal stops the whole read.
        for (Step (Reader::*step)() :
             {&Reader::readVersion, &Reader::readPictures, &Reader::readFrame, &Reader::readColours,
              &Reader::readObjects, &Reader::readControls}) {
            if (Step refused = (this->*step)())
                return *refused;
        }
        // Nothing reads m_skin after this, so it is moved out rather than copied.
        return std::move(m_skin);
    }

private:
    Step readVersion()
    {
        const Checked<const SkinSection *> version = required(m_settings, "VERSION");
        if (!version)
            return version.refusal();
        const Checked<const SkinSetting *> name = requiredKey(**version, "name");
        if (!name)
            return name.refusal();
        m_skin.name = QString::fromUtf8((*name)->value);
        // The name is taken as UTF-8; an empty one is refused even though the key is present.
        if (m_skin.name.isEmpty())
            return Refusal{u"[VERSION] names no skin"_s};
        const Checked<const SkinSetting *> format = requiredKey(**version, "format");
        if (!format)
            return format.refusal();
        // Only the exact value "1" is accepted; "01" or "1.0" is refused.
        if ((*format)->value != "1")
            return Refusal{u"[VERSION] format %1 is not one this program reads"_s.arg(
                QString::fromLatin1((*format)->value))};
        return std::nullopt;
    }

    Step readPictures()
    {
        const Checked<const SkinSection *> pictures = required(m_settings, "PICTURES");
        if (!pictures)
            return pictures.refusal();
        // Each setting's key is the name other sections use, and its value is the file handed to
        // the load function.
        for (const SkinSetting &setting : (*pictures)->settings) {
            SkinPicture picture;
            picture.file = QString::fromUtf8(setting.value);
            picture.image = m_load(picture.file);
            if (picture.image.isNull())
                return refusal(setting, u"the picture %1 cannot be read"_s.arg(picture.file));
            const qsizetype dot = picture.file.lastIndexOf(u'.');
            const QString file2x =
                dot < 0 ? QString(picture.file + u"@2x"_s)
                        : QString(picture.file.first(dot) + u"@2x"_s + picture.file.sliced(dot));
            picture.image2x = denseVariant(file2x);
            // A dense picture is optional, but one that exists must be exactly twice as large: a
            // 40x20 picture needs an 80x40 one.
            if (!picture.image2x.isNull() && picture.image2x.size() != picture.image.size() * 2)
                return refusal(setting,
                               u"%1 is not twice the size of %2"_s.arg(file2x, picture.file));
            // A repeated name is pointed at the later picture; the earlier one stays in the list.
            m_names.insert(setting.key, int(m_skin.pictures.size()));
            m_skin.pictures.append(picture);
        }
        if (m_skin.pictures.isEmpty())
            return Refusal{u"[PICTURES] lists no picture"_s};
        return std::nullopt;
    }

    // With no measure function the variant is loaded at once. Otherwise an invalid size means
    // there is none, and a valid one defers decoding to a copy of the load function bound to this
    // file name.
    DeferredImage denseVariant(const QString &file) const
    {
        if (!m_measure)
            return DeferredImage(m_load(file));
        const QSize size = m_measure(file);
        if (!size.isValid())
            return {};
        return DeferredImage(size, [load = m_load, file] { return load(file); });
    }

    Checked<int> pictureNamed(const SkinSetting &setting) const
    {
        // Looks up the setting's value, not its key, among the names read from [PICTURES].
        const auto found = m_names.constFind(setting.value);
        if (found == m_names.cend())
            return refusal(setting, u"no picture of that name"_s);
        return *found;
    }

    Step readFrame()
    {
        const Checked<const SkinSection *> form = required(m_settings, "FORMINFO");
        if (!form)
            return form.refusal();
        SkinFrame &frame = m_skin.frame;
        const auto picture = [this](const SkinSetting &setting) {
            return pictureNamed(setting);
        };
        if (Step refused = readKey(**form, "picture", picture, frame.face.picture))
            return refused;
        // The frame's normal rectangle is its whole picture, so the mask and slice checks below
        // compare against the full picture.
        frame.face.rects[0] = m_skin.pictures[frame.face.picture].image.rect();
        if (Step refused = readKey(**form, "mask", picture, frame.mask))
            return refused;
        // The mask must match the frame picture pixel for pixel in size; a 2x mask is not looked
        // for here.
        if (m_skin.pictures[frame.mask].image.size() != frame.face.size())
            return Refusal{u"[FORMINFO] the mask is not the size of the frame picture"_s};
        if (Step refused = readKey(**form, "slices", margins, frame.face.slices))
            return refused;
        if (Step refused = readKey(**form, "client", margins, frame.client))
            return refused;
        const QSize size = frame.face.size();
        const QMargins s = frame.face.slices;
        // The slices must leave at least one pixel to stretch: on a picture 100 wide, slices of 40
        // and 60 are refused, while 40 and 59 pass.
        if (s.left() + s.right() >= size.width() || s.top() + s.bottom() >= size.height())
            return Refusal{u"[FORMINFO] the slices leave no middle to stretch"_s};
        return std::nullopt;
    }

    Step readColours()
    {
        const Checked<const SkinSection *> colours = required(m_settings, "SKINCOLORS");
        if (!colours)
            return colours.refusal();
        for (const SkinSetting &setting : (*colours)->settings) {
            const Checked<QColor> value = colour(setting);
            if (!value)
                return value.refusal();
            m_skin.colors.insert(setting.key, *value);
        }
        return std::nullopt;
    }

    Step readObjects()
    {
        const Checked<const SkinSection *> found = required(m_settings, "SKINOBJECTS");
        if (!found)
            return found.refusal();
        const SkinSection &objects = **found;
        SkinFrame &frame = m_skin.frame;
        QMargins box;
        if (Step refused = readKey(objects, "caption.box", margins, box))
            return refused;
        // Written as four numbers; the last is the band's height, not an inset.
        frame.caption = {box.left(), box.top(), box.right(), box.bottom()};
        if (Step refused = readKey(objects, "caption.font", font, frame.captionFont))
            return refused;
        if (Step refused = readKey(objects, "caption.color", colour, frame.captionActive))
            return refused;
        if (Step refused = readKey(objects, "caption.inactivecolor", colour, frame.captionInactive))
            return refused;
        // Every setting is offered, including the caption ones already read;
        // readFrameButtonSetting passes those over.
        for (const SkinSetting &setting : objects.settings) {
            if (Step refused = readFrameButtonSetting(setting))
                return refused;
        }
        // Buttons are checked only after all their settings are read, since a button's picture and
        // rectangles may appear in any order.
        for (auto it = frame.buttons.cbegin(); it != frame.buttons.cend(); ++it) {
            if (Step refused = checkPiece(it.value().piece, it.key()))
                return refused;
        }
        // sysmenu, minimize and close must be present; maximize may be left out.
        for (const char *needed : {"sysmenu", "minimize", "close"}) {
            if (!frame.buttons.contains(needed))
                return Refusal{u"[SKINOBJECTS] has no %1 button"_s.arg(QLatin1StringView(needed))};
        }
        return std::nullopt;
    }

    Step readFrameButtonSetting(const SkinSetting &setting)
    {
        const QList<QByteArrayView> key = splitValue(setting.key, '.');
        if (key.size() != 2)
            return refusal(setting, u"expected object.property"_s);
        if (key[0] == "caption")
            return std::nullopt;
        if (key[0] != "sysmenu" && key[0] != "minimize" && key[0] != "maximize" &&
            key[0] != "close")
            return refusal(setting, u"no frame object of that name"_s);
        // operator[] creates the button on its first setting, so a button given only "visible"
        // still reaches checkPiece and is refused there for naming no picture.
        SkinFrameButton &button = m_skin.frame.buttons[key[0].toByteArray()];
        if (key[1] == "anchor") {
            if (setting.value != "left" && setting.value != "right")
                return refusal(setting, u"anchor is left or right"_s);
            button.fromRight = setting.value == "right";
        } else if (key[1] == "offset") {
            const Checked<QList<int>> v = numbers(setting, 2);
            if (!v)
                return v.refusal();
            button.offset = QPoint((*v)[0], (*v)[1]);
        } else if (key[1] == "visible") {
            // Any value other than exactly "0" makes the button visible.
            button.visible = setting.value != "0";
        } else {
            // Anything else is a piece property; the button's name is the path, so its rectangles
            // are recorded as, for example, "close.hover".
            return readPieceSetting(button.piece, key[1], setting, key[0].toByteArray(),
                                    u"not a property of a frame button"_s);
        }
        return std::nullopt;
    }

    // Whether `property` is one of a piece's, read into `piece`.
    Checked<bool> readPieceProperty(SkinPiece &piece, QByteArrayView property,
                                    const SkinSetting &setting, const QByteArray &path)
    {
        // Three outcomes: a refusal for a bad value, false for a property a piece does not have,
        // and true once the value is stored.
        if (property == "picture") {
            const Checked<int> picture = pictureNamed(setting);
            if (!picture)
                return picture.refusal();
            piece.picture = *picture;
        } else if (property == "slices") {
            const Checked<QMargins> slices = margins(setting);
            if (!slices)
                return slices.refusal();
            piece.slices = *slices;
        } else if (const std::optional<SkinState> state = stateNamed(property)) {
            const Checked<QRect> rect = rectangle(setting);
            if (!rect)
                return rect.refusal();
            piece.rects[size_t(*state)] = *rect;
            // Remembers which setting gave this rectangle, so checkPiece can name its line if the
            // rectangle leaves its picture.
            m_rectLines.insert(path + '.' + property.toByteArray(), setting);
        } else {
            return false;
        }
        return true;
    }

    // Reads a piece's `property`; one it does not have is refused as `unknown`.
    Step readPieceSetting(SkinPiece &piece, QByteArrayView property, const SkinSetting &setting,
                          const QByteArray &path, const QString &unknown)
    {
        const Checked<bool> known = readPieceProperty(piece, property, setting, path);
        if (!known)
            return known.refusal();
        if (!*known)
            return refusal(setting, unknown);
        return std::nullopt;
    }

    Step checkPiece(const SkinPiece &piece, const QByteArray &path) const
    {
        const QString name = QString::fromLatin1(path);
        if (piece.picture < 0)
            return Refusal{name + u" names no picture"_s};
        // Only the normal rectangle is required; the other states may be left unset.
        if (piece.rects[0].isEmpty())
            return Refusal{name + u" has no normal rectangle"_s};
        const QRect bounds = m_skin.pictures[piece.picture].image.rect();
        for (const char *state : {"normal", "hover", "pressed", "disabled"}) {
            // The lookup is by "path.state"; only a rectangle recorded from a setting with a
            // positive line number is checked against the picture's bounds.
            const SkinSetting line = m_rectLines.value(path + '.' + state);
            if (line.line > 0 && !bounds.contains(piece.rect(*stateNamed(state))))
                return refusal(line, u"the rectangle leaves its picture"_s);
        }
        const QMargins s = piece.slices;
        // Unlike the frame's, these slices may fill the piece exactly: 10 and 10 on a piece 20
        // wide pass, and only 11 and 10 are refused.
        if (s.left() + s.right() > piece.size().width() ||
            s.top() + s.bottom() > piece.size().height())
            return Refusal{name + u": the slices are larger than the picture"_s};
        return std::nullopt;
    }

    Step readControls()
    {
        const Checked<const SkinSection *> controls = required(m_settings, "SKINCONTROLS");
        if (!controls)
            return controls.refusal();
        for (const SkinSetting &setting : (*controls)->settings) {
            if (Step refused = readControlSetting(setting))
                return refused;
        }
        // Each piece is named "element.piece" in its refusals, the same path readControlSetting
        // recorded its rectangles under.
        for (auto element = m_skin.elements.cbegin(); element != m_skin.elements.cend();
             ++element) {
            for (auto piece = element->pieces.cbegin(); piece != element->pieces.cend(); ++piece) {
                if (Step refused = checkPiece(*piece, element.key() + '.' + piece.key()))
                    return refused;
            }
        }
        return std::nullopt;
    }

    Step readControlSetting(const SkinSetting &setting)
    {
        const QList<QByteArrayView> key = splitValue(setting.key, '.');
        // Two parts set a property of the element and three set a property of one of its pieces;
        // one part, more than three, or an empty element name is refused.
        if (key.size() < 2 || key.size() > 3 || key[0].isEmpty())
            return refusal(setting, u"expected element.property or element.piece.property"_s);
        // The element is created on its first setting. In "button.face.hover" the piece is "face"
        // and the recorded path is "button.face", everything before the last dot.
        SkinElement &element = m_skin.elements[key[0].toByteArray()];
        if (key.size() == 3)
            return readPieceSetting(element.pieces[key[1].toByteArray()], key[2], setting,
                                    setting.key.first(setting.key.lastIndexOf('.')),
                                    u"not a property of a picture piece"_s);
        if (key[1] == "stretch")
            return store(stretch(setting), element.stretch);
        if (key[1] == "content")
            return store(margins(setting), element.content);
        if (key[1] == "font") {
            const Checked<DesktopFontSpec> value = font(setting);
            if (!value)
                return value.refusal();
            element.font = *value;
            return std::nullopt;
        }
        // Any property ending in "color" (such as "hovercolor" or "disabledcolor") is kept under
        // its full name for the style to look up.
        if (key[1].endsWith("color")) {
            const Checked<QColor> value = colour(setting);
            if (!value)
                return value.refusal();
            element.colors.insert(key[1].toByteArray(), *value);
            return std::nullopt;
        }
        return refusal(setting, u"not a property of a control element"_s);
    }

    // Writes `target` only when the value was read; otherwise the refusal goes to the caller.
    template <class T> static Step store(const Checked<T> &value, T &target)
    {
        if (!value)
            return value.refusal();
        target = *value;
        return std::nullopt;
    }

    const SkinSettings &m_settings;
    // These refer to the caller's function objects, so a Reader must not outlive the readSkin call
    // that made it.
    const std::function<QImage(const QString &)> &m_load;
    const std::function<QSize(const QString &)> &m_measure;
    Skin m_skin;
    QHash<QByteArray, int> m_names;
    QHash<QByteArray, SkinSetting> m_rectLines; // "element.piece.state": where it was set
};

} // namespace

// A parse error is returned as the parser worded it; a refusal from the reader gives its reason; a
// skin comes back with an empty error.
SkinRead readSkin(QByteArrayView settingsText,
                  const std::function<QImage(const QString &file)> &loadPicture,
                  const std::function<QSize(const QString &file)> &pictureSize)
{
    const SkinSettingsRead settings = parseSkinSettings(settingsText);
    if (!settings.settings)
        return {std::nullopt, settings.error};
    Checked<Skin> skin = Reader(*settings.settings, loadPicture, pictureSize).read();
    if (!skin)
        return {std::nullopt, skin.refusal().why};
    return {*skin, {}};
}

} // namespace orvane
