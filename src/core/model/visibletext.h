// Text from outside (file names, keywords) made safe to show on a terminal or in a message box:
// control characters become visible escapes instead of moving the cursor, changing colours or
// starting a line that looks like one of ours.
#pragma once

#include <QString>

namespace orvane {

// The text with every control character shown as an escape: "\n", "\r", "\t", "\x1b" for the other
// C0 codes and DEL, "\u0085" for the C1 codes, the line and paragraph separators and the
// bidirectional overrides and isolates, which would reorder what the rest of a line shows.
// Everything else, backslashes included, stays as it is.
QString VisibleText(const QString &text);

// A message of several lines, made of our words and outside text: as VisibleText, but its line
// ends (LF, and CR LF) stay line ends. Outside text that may hold line feeds itself goes through VisibleText
// before it is put into the message.
QString VisibleMessage(const QString &text);

} // namespace orvane
