/*
 * Models a single-line password editor over a byte buffer. The buffer holds a caret and an anchor
 * that bound the selection, and m_first, the first visible byte, for a window m_reach cells wide.
 * key() sorts a QKeyEvent through keyOf() into one action. Movement goes through moveTo(); edits
 * go through insert() and replaceSelection(). Every change of text, caret or reach ends in
 * scrollToCaret(), so the caret always stays inside the visible window.
 */
#include "controls/password_line.h"

#include "text/text_codec.h"

#include <QKeyEvent>

namespace orvane {
namespace {

// Characters below code 32 neither type nor paste: a pasted line break would
// split the saved-login file.
QString withoutControls(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    // Checks each UTF-16 unit, so both halves of a surrogate pair (at 0xD800 and above) are kept.
    for (const QChar c : text) {
        if (c.unicode() >= 32)
            kept.append(c);
    }
    return kept;
}

} // namespace

// Swallow means the key is used up with no effect; None leaves the key to whoever handles it next.
PasswordLine::Key PasswordLine::keyOf(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & (Qt::AltModifier | Qt::MetaModifier);
    switch (event.key()) {
    case Qt::Key_Left:
        return control ? Key::WordLeft : Key::Left;
    case Qt::Key_Right:
        return control ? Key::WordRight : Key::Right;
    case Qt::Key_Home:
        return Key::Home;
    case Qt::Key_End:
        return Key::End;
    case Qt::Key_Backspace:
        return Key::Backspace;
    case Qt::Key_Delete:
        // Shift+Delete cuts elsewhere; a cut that kept nothing would lose the
        // selection, so it does nothing at all.
        return shift ? Key::Swallow : Key::Delete;
    case Qt::Key_Insert:
        if (shift && !control)
            return Key::Paste;
        return control ? Key::Swallow : Key::None; // Ctrl+Insert copies elsewhere
    case Qt::Key_V:
        if (control && !shift && !alt)
            return Key::Paste;
        break;
    case Qt::Key_C:
    case Qt::Key_X:
        // Ctrl+C and Ctrl+X are used up here with no effect; with Alt they fall through to the
        // AltGr rule below.
        if (control && !alt)
            return Key::Swallow;
        break;
    default:
        break;
    }
    // Ctrl with a letter is the window's shortcut; Ctrl+Alt is AltGr and types.
    // Return, Enter and Escape type control characters, so they are the window's too.
    if (control && !(modifiers & Qt::AltModifier))
        return Key::None;
    const QString typed = event.text();
    // Printable if any unit is at code 32 or above, so a lone "\r" gives None.
    const bool printable =
        std::any_of(typed.cbegin(), typed.cend(), [](QChar c) { return c.unicode() >= 32; });
    return printable ? Key::Type : Key::None;
}

void PasswordLine::setText(const QByteArray &text)
{
    m_text = text;
    // The caret and anchor both sit at the end, so nothing is selected.
    m_caret = m_anchor = m_text.size();
    m_first = 0;
    scrollToCaret();
}

void PasswordLine::setReach(qsizetype reach)
{
    // A negative reach is treated as zero.
    m_reach = std::max<qsizetype>(0, reach);
    scrollToCaret();
}

void PasswordLine::moveTo(qsizetype position, bool extend)
{
    // Out-of-range targets are clamped, so Left at caret 0 asks for -1 and stays at 0.
    m_caret = std::clamp<qsizetype>(position, 0, m_text.size());
    if (!extend)
        m_anchor = m_caret;
    scrollToCaret();
}

void PasswordLine::select(qsizetype start, qsizetype length)
{
    m_anchor = std::clamp<qsizetype>(start, 0, m_text.size());
    // The end is clamped inside moveTo(), and the caret ends up at the far end of the selection.
    moveTo(start + length, true);
}

PasswordLine::KeyOutcome PasswordLine::key(const QKeyEvent &event,
                                           const std::function<QString()> &clipboard)
{
    // Shift extends the selection for the movement keys; replaceSelection() collapses it after an
    // edit.
    const bool extend = event.modifiers() & Qt::ShiftModifier;
    bool edited = false;
    switch (keyOf(event)) {
    case Key::None:
        // A default outcome, unlike the {true, edited} that every handled key returns below.
        return {};
    case Key::Swallow:
        break;
    case Key::Left:
        moveTo(m_caret - 1, extend);
        break;
    case Key::Right:
        moveTo(m_caret + 1, extend);
        break;
    case Key::WordLeft:
        moveTo(wordStart(m_caret), extend);
        break;
    case Key::WordRight:
        moveTo(wordEnd(m_caret), extend);
        break;
    case Key::Home:
        moveTo(0, extend);
        break;
    case Key::End:
        moveTo(m_text.size(), extend);
        break;
    case Key::Backspace:
        // With nothing selected, the byte before the caret is selected and then removed; at caret
        // 0 nothing is removed and edited stays false.
        if (selectionLength() == 0 && m_caret > 0)
            m_anchor = m_caret - 1;
        edited = replaceSelection({});
        break;
    case Key::Delete:
        if (selectionLength() == 0 && m_caret < m_text.size())
            m_anchor = m_caret + 1;
        edited = replaceSelection({});
        break;
    case Key::Paste:
        // A missing clipboard callback pastes an empty string, which insert() turns down.
        edited = insert(clipboard ? clipboard() : QString());
        break;
    case Key::Type:
        edited = insert(event.text());
        break;
    }
    return {true, edited};
}

bool PasswordLine::insert(const QString &typed)
{
    const QString kept = withoutControls(typed);
    // The short-circuit means that text made only of control characters leaves the selection alone
    // instead of deleting it.
    return !kept.isEmpty() && replaceSelection(toCp1251(kept));
}

void PasswordLine::selectWordAt(qreal cells)
{
    if (m_text.isEmpty())
        return;
    // cells counts from the first visible byte, so m_first 4 and cells 2.7 give byte 6; the result
    // is clamped to the last byte.
    const qsizetype at =
        std::clamp<qsizetype>(m_first + qsizetype(std::floor(cells)), 0, m_text.size() - 1);
    const bool space = m_text[at] == ' ';
    qsizetype start = at;
    // Grows a run of bytes that are all spaces or all non-spaces; in "ab  cd", at 1 selects "ab"
    // and at 2 selects both spaces.
    while (start > 0 && (m_text[start - 1] == ' ') == space)
        --start;
    qsizetype end = at + 1;
    while (end < m_text.size() && (m_text[end] == ' ') == space)
        ++end;
    select(start, end - start);
}

qsizetype PasswordLine::wordStart(qsizetype position) const
{
    // Skips the spaces and then the word to its left, so in "ab cd", position 3 goes to 0.
    while (position > 0 && m_text[position - 1] == ' ')
        --position;
    while (position > 0 && m_text[position - 1] != ' ')
        --position;
    return position;
}

qsizetype PasswordLine::wordEnd(qsizetype position) const
{
    // Skips the rest of the word and then the spaces, so in "ab cd", position 0 goes to 3, the
    // start of the next word.
    while (position < m_text.size() && m_text[position] != ' ')
        ++position;
    while (position < m_text.size() && m_text[position] == ' ')
        ++position;
    return position;
}

bool PasswordLine::replaceSelection(const QByteArray &bytes)
{
    const qsizetype start = selectionStart();
    const qsizetype length = selectionLength();
    m_text.replace(start, length, bytes);
    m_caret = m_anchor = start + bytes.size();
    scrollToCaret();
    // Reports an edit only if bytes were removed or inserted.
    return length > 0 || !bytes.isEmpty();
}

void PasswordLine::scrollToCaret()
{
    // First pulls m_first back so no empty cells show past the end: with 10 bytes and reach 4,
    // m_first is at most 6. Then it moves the window so the caret lies in [m_first, m_first +
    // m_reach]; with caret 9 and m_first 2, m_first becomes 5.
    m_first = std::min(m_first, std::max<qsizetype>(0, m_text.size() - m_reach));
    if (m_caret < m_first)
        m_first = m_caret;
    else if (m_caret - m_first > m_reach)
        m_first = m_caret - m_reach;
}

} // namespace orvane
