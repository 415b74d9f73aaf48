#pragma once
// CSplitPropertyPageEx: a wizard page with a movable bar between a list on the left and a
// side panel on the right (CPaneSplitter). The page passes its mouse events to the
// splitter; subclasses call GetSplitter().Init from OnInitDialog and override the layout
// hooks below.
#include "frame/pane_splitter.h"
#include "frame/property_page_ex2.h"

class CSplitPropertyPageEx : public CPropertyPageEx2
{
    Q_OBJECT
public:
    CSplitPropertyPageEx(const QString& headerTitle, const QString& headerSubTitle);

    CPaneSplitter& GetSplitter() { return m_splitter; }
    const CPaneSplitter& GetSplitter() const { return m_splitter; }

protected:
    // The splitter's hooks. OnLayout: run the base (CSplitPropertyPageEx::OnLayout), then
    // move the controls into GetSplitter().GetLeftPane() and GetRightPane().
    virtual void OnLayout();
    virtual void OnLeftPaneMinimum() {}
    virtual void OnRightPaneMinimum() {}

    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    class CPageSplitter : public CPaneSplitter
    {
    public:
        explicit CPageSplitter(CSplitPropertyPageEx& page) : m_page(page) {}
        void OnLayout() override { m_page.OnLayout(); }
        void OnLeftPaneMinimum() override { m_page.OnLeftPaneMinimum(); }
        void OnRightPaneMinimum() override { m_page.OnRightPaneMinimum(); }
        void BaseLayout() { CPaneSplitter::OnLayout(); }

    private:
        CSplitPropertyPageEx& m_page;
    };

    CPageSplitter m_splitter{*this};
};
