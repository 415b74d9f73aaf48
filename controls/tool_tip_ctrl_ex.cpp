/*
 * Shows tips for registered widgets by filtering their events. m_tools maps each widget to its
 * text: AddTool fills it and installs this object as the event filter, and eventFilter looks the
 * watched widget up when Qt asks for a tip. An entry leaves the map with DelTool or when its
 * widget is destroyed, so the keys are live widgets.
 */
#include "controls/tool_tip_ctrl_ex.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

CToolTipCtrlEx::CToolTipCtrlEx(QObject* parent) : QObject(parent)
{}

CToolTipCtrlEx::~CToolTipCtrlEx()
{
    for (auto it = m_tools.constBegin(); it != m_tools.constEnd(); ++it)
        it.key()->removeEventFilter(this);
}

void CToolTipCtrlEx::AddTool(QWidget* tool, const QString& text)
{
    if (!tool)
        return;
    if (!m_tools.contains(tool)) {
        tool->installEventFilter(this);
        // The widget is already being destroyed when this runs, so the pointer serves as a key
        // only.
        connect(tool, &QObject::destroyed, this, [this, tool]() { m_tools.remove(tool); });
    }
    m_tools.insert(tool, text);
}

void CToolTipCtrlEx::UpdateTipText(const QString& text, QWidget* tool)
{
    if (m_tools.contains(tool))
        m_tools.insert(tool, text);
}

void CToolTipCtrlEx::DelTool(QWidget* tool)
{
    // A widget that is not in the map is not touched.
    if (m_tools.remove(tool) > 0)
        tool->removeEventFilter(this);
}

QString CToolTipCtrlEx::GetText(QWidget* tool) const
{
    return m_tools.value(tool);
}

QString CToolTipCtrlEx::TipText(const QString& text) const
{
    if (!m_bMultiLine) {
        QString line = text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return line.toHtmlEscaped();
    }
    // markup characters are escaped so the text shows as it stands; pre-wrap keeps the
    // line feeds as line breaks and the tip sizes itself to its lines
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
}

bool CToolTipCtrlEx::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* tool = qobject_cast<QWidget*>(watched);
        const auto it = m_tools.constFind(tool);
        if (it != m_tools.constEnd()) {
            auto* help = static_cast<QHelpEvent*>(event);
            if (m_active && !it.value().isEmpty())
                QToolTip::showText(help->globalPos(), TipText(it.value()), tool);
            else
                QToolTip::hideText();
            // Taking the event even with nothing to show keeps the widget's own tooltip from
            // appearing.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
