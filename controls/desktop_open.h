#pragma once
// Opening a folder, a file or an address with the desktop's own handler, with an answer
// when nothing opened it. QDesktopServices only says whether "xdg-open" could be started:
// on a desktop with no file manager or no mail program it reports success and nothing
// happens. Where "xdg-open" is on the PATH it is run here and its exit code is the answer.
#include <functional>

#include <QUrl>

class QObject;

namespace desktop_open {

// Hands url to the desktop. When no handler opened it, failed runs later on the event
// loop (never inside this call), unless context has been destroyed by then.
void Open(const QUrl& url, QObject* context, std::function<void()> failed);

} // namespace desktop_open
