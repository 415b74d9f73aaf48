#pragma once
// CLoadingTreeCtrl: a tree whose items get their children only when first expanded. The
// children are listed on a worker thread while the item shows a "Loading..." placeholder,
// so a huge or slow folder never stalls the window; collapsing the item cancels the
// listing. Subclasses say how to list (CreateListing, worker side) and how to insert what
// was found (PopulateItem, UI side), and may animate the placeholder meanwhile.
#include <atomic>
#include <memory>

#include <QTimer>
#include <QTreeWidget>

// One listing of an item's children. Run is called once, on a worker thread; the object
// is shared with the UI thread, which reads the progress and, after Run, the results.
class CChildListing
{
public:
    CChildListing();
    virtual ~CChildListing();
    CChildListing(const CChildListing&) = delete;
    CChildListing& operator=(const CChildListing&) = delete;

    // Worker thread. False when the item cannot be listed (it then gets no children).
    virtual bool Run() = 0;

    // Set by the UI thread when nobody waits for the result any more; Run should return
    // soon after.
    void Stop() { m_stop.store(true); }
    bool IsStopped() const { return m_stop.load(); }

    // total 0 while the amount of work is not known (the bar then runs open-ended).
    void SetProgress(int total, int count);
    void AddCount() { m_count.fetch_add(1, std::memory_order_relaxed); }
    int GetTotal() const { return m_total.load(std::memory_order_relaxed); }
    int GetCount() const { return m_count.load(std::memory_order_relaxed); }

    // Listings that exist right now, in any thread (nothing may outlive its tree for long).
    static int GetLiveCount();

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_total{1};
    std::atomic<int> m_count{0};
};

class CLoadingTreeCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    // Item data role set on items whose children have been filled for good.
    static constexpr int kFilledRole = Qt::UserRole + 100;

    explicit CLoadingTreeCtrl(QWidget* parent = nullptr);
    ~CLoadingTreeCtrl() override;

    const QString& GetLoadingText() const { return m_strLoadingText; }
    // The item whose children are being listed, and its placeholder; null when idle.
    QTreeWidgetItem* GetExpandingItem() const { return m_pExpandingItem; }
    QTreeWidgetItem* GetLoadingItem() const { return m_pLoadingItem; }
    bool IsLoading() const { return m_pExpandingItem != nullptr; }
    // How many listings this tree has started (each expansion that lists starts one).
    int GetListingsStarted() const { return m_nListingsStarted; }

    // Stops the running listing, if any: its placeholder goes, the item collapses and can
    // be expanded again later.
    void CancelExpansion();
    // Deletes an item, first stopping a listing under it.
    void DeleteItem(QTreeWidgetItem* item);
    void DeleteAllItems();

    // Listings in flight on the worker threads of every tree.
    static int GetRunningListings();

signals:
    // An expansion that listed has ended: completed, or cancelled (collapse, another
    // expansion, the tree going away).
    void ExpansionEnded(QTreeWidgetItem* item, bool completed);

protected:
    // The placeholder has appeared under the item being expanded.
    virtual void BeginAnimation(QTreeWidgetItem* placeholder);
    // timerTick: the animation period has passed (otherwise the progress changed).
    virtual void AnimateStep(bool timerTick, int total, int count);
    virtual void EndAnimation();
    // Draws over the rows while the placeholder shows (after the rows are painted).
    virtual void DrawAnimation(QPainter& painter);
    // True to list the children again on every expansion (and drop them on collapse).
    virtual bool RefreshOnExpand(QTreeWidgetItem* item);
    // UI thread: the listing that fills the item, run next on a worker; null when the
    // item cannot be listed.
    virtual std::shared_ptr<CChildListing> CreateListing(QTreeWidgetItem* item) = 0;
    // UI thread: inserts what the listing found. True when the item's expand button
    // should follow whether it now has children, false to leave the button as it is.
    // listingOk is false when the listing could not list the item.
    virtual bool PopulateItem(QTreeWidgetItem* item, CChildListing& listing, bool listingOk) = 0;

    void paintEvent(QPaintEvent* event) override;

    // The placeholder's text rectangle in viewport coordinates (empty when idle).
    QRect GetLoadingTextRect() const;

    QString m_strLoadingText;
    bool m_bAnimateIcon = false;
    int m_nAnimationPeriod = 0; // milliseconds; 0: no animation timer

private:
    struct Task;

    void OnItemExpanded(QTreeWidgetItem* item);
    void OnItemCollapsed(QTreeWidgetItem* item);
    void OnTimer();
    void OnListingDone(const std::shared_ptr<Task>& task, bool listingOk);
    // Ends the expansion's animation and removes the placeholder.
    void StopAnimation();
    void ScrollChildrenIntoView(QTreeWidgetItem* item);

    QTreeWidgetItem* m_pExpandingItem = nullptr;
    QTreeWidgetItem* m_pLoadingItem = nullptr;
    std::shared_ptr<Task> m_task;
    QTimer m_timer;
    int m_nTotal = 1;
    int m_nCount = 0;
    int m_nListingsStarted = 0;
};
