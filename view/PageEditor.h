#pragma once

#include "view/HexPage.h"
#include "view/PageLayout.h"

#include <cstdint>

// Virtual-key codes the page keys are told apart by.
namespace Vk {
inline constexpr int Backspace = 8;
inline constexpr int Enter = 13;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Delete = 46;
inline constexpr int Other = 0xFF; // any key without a meaning of its own in a page
}  // namespace Vk

// Overwrite-mode editing of a hex page: a typed hex digit replaces the digit
// under the caret, a character typed into the character column replaces the
// byte; the text never grows or shrinks.
class PageEditor {
public:
    // Set by the key-down of Backspace, used by the character that follows it.
    bool BackspacePending = false;
    // Typing across byte gaps: once a byte's second digit is typed, the caret
    // goes straight on to the next byte's first digit (as in other hex
    // editors), instead of the next key being spent on the space. Off, the
    // old rule; the character column flows over a line's end either way.
    bool TypeAcrossGaps = true;

    // Key-down filter. `key` may be changed: 0 keeps the key from the page,
    // an arrow code makes the page move its caret by that arrow instead.
    void RichEdit1KeyDown(HexPage& page, int& key, int chipSize);
    // The character of a key. Returns true when the caret must then step
    // right by one Right-arrow key.
    bool RichEdit1KeyPress(HexPage& page, uint8_t& key, int chipSize);
    // Applies one character at a position; changes at most one byte.
    void EditCell(HexPage& page, int position, int column, int line, uint8_t ch);

    // One whole keystroke as the page control sees it: the key-down, the
    // control's own caret movement, the character (ch < 0: the key gives
    // none), and the caret step after it, done directly before returning.
    void Key(HexPage& page, int vk, bool shift, int ch, int chipSize);
};
