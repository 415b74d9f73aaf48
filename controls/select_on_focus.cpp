#include "controls/select_on_focus.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

class CSelectOnFocusFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // after the event: a click that gave the focus would place the cursor and
            // drop a selection made now
            auto* edit = static_cast<QLineEdit*>(watched);
            QTimer::singleShot(0, edit, [edit] {
                if (edit->hasFocus())
                    edit->selectAll();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void SelectAllOnFocus(QLineEdit* edit)
{
    if (edit)
        edit->installEventFilter(new CSelectOnFocusFilter(edit));
}
