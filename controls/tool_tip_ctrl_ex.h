#pragma once
// CToolTipCtrlEx: tooltips for controls whose texts may run over several lines. A line
// feed starts a new line and "&" and "<" show as they stand; the tip grows to show every
// line. Register a control with AddTool; the tooltip watches the control's own events.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

class CToolTipCtrlEx : public QObject
{
    Q_OBJECT
public:
    explicit CToolTipCtrlEx(QObject* parent = nullptr);
    ~CToolTipCtrlEx() override;

    void AddTool(QWidget* tool, const QString& text);
    void UpdateTipText(const QString& text, QWidget* tool);
    void DelTool(QWidget* tool);
    QString GetText(QWidget* tool) const;
    // Inactive tooltips show nothing.
    void Activate(bool active) { m_active = active; }
    bool IsActive() const { return m_active; }
    void SetMultiLine(bool multiLine) { m_bMultiLine = multiLine; }

    // The text as the tip shows it (plain lines, "&" and markup shown as they stand).
    QString TipText(const QString& text) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHash<QWidget*, QString> m_tools;
    bool m_bMultiLine = true;
    bool m_active = true;
};
