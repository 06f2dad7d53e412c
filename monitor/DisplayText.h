#pragma once

#include <string>
#include <string_view>

namespace tervane {

// The text a name shows. Every character that draws nothing of its own or
// changes how the text around it is laid out shows as U+FFFD, so that no
// name can break its row in two, reorder itself or look like another:
// controls, format characters (bidirectional marks, embeddings, overrides
// and isolates: "\u202Edhss" draws as "sshd"; zero-width characters; the
// byte order mark), line and paragraph separators, every default ignorable
// code point ("ss\u034Fhd", with a combining grapheme joiner, draws as
// "sshd"), the variation selectors and the Hangul fillers. A blank (a
// White_Space character or the Braille blank U+2800) shows as U+FFFD too
// where it starts or ends the name, with every blank next to it: "sshd "
// would draw as "sshd", and a name of blanks only as an empty cell. Blanks
// inside a name stay ("Web Content"). Letters, marks that draw, symbols and
// emoji stay as they are. Only the text shown changes: the hide list
// compares the names themselves.

// True for a code point that shows as U+FFFD.
bool showsAsReplacement(char32_t codePoint);

// True for a blank: a code point that shows as U+FFFD at either end of a name.
bool isBlank(char32_t codePoint);

// The text for bytes read as UTF-8 (the kernel's names): each maximal part
// of an ill-formed sequence, a character cut short at the end among them,
// shows as one U+FFFD. A byte order mark at the start is a character like
// any other, not dropped: "\uFEFFsshd" is not sshd.
std::u16string displayTextFromUtf8(std::string_view bytes);

// The same rule over UTF-16 text (a Windows name): a surrogate without its
// other half shows as U+FFFD too.
std::u16string displayTextFromUtf16(std::u16string_view text);

}  // namespace tervane
