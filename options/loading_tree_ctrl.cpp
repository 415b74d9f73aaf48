#include "options/loading_tree_ctrl.h"

#include <mutex>

#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QThreadPool>

namespace {

std::atomic<int> s_liveListings{0};
std::atomic<int> s_runningListings{0};

constexpr int kProgressPollMs = 100; // progress refresh when there is no animation timer

// Listings wait on the file system, not on the processor: their own pool, so a slow
// mount never holds up threads that other work needs. Its destructor waits at exit.
QThreadPool& ListingPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(8);
        return true;
    }();
    (void)configured;
    return pool;
}

} // namespace

CChildListing::CChildListing()
{
    s_liveListings.fetch_add(1);
}

CChildListing::~CChildListing()
{
    s_liveListings.fetch_sub(1);
}

void CChildListing::SetProgress(int total, int count)
{
    m_total.store(total, std::memory_order_relaxed);
    m_count.store(count, std::memory_order_relaxed);
}

int CChildListing::GetLiveCount()
{
    return s_liveListings.load();
}

// Shared by the UI thread and the worker; the worker reports to the tree only while the
// tree still waits for it.
struct CLoadingTreeCtrl::Task
{
    std::shared_ptr<CChildListing> listing;
    std::mutex lock;
    CLoadingTreeCtrl* receiver = nullptr; // protected by lock
};

CLoadingTreeCtrl::CLoadingTreeCtrl(QWidget* parent)
    : QTreeWidget(parent), m_strLoadingText(tr("Loading..."))
{
    connect(this, &QTreeWidget::itemExpanded, this, &CLoadingTreeCtrl::OnItemExpanded);
    connect(this, &QTreeWidget::itemCollapsed, this, &CLoadingTreeCtrl::OnItemCollapsed);
    connect(&m_timer, &QTimer::timeout, this, &CLoadingTreeCtrl::OnTimer);
}

CLoadingTreeCtrl::~CLoadingTreeCtrl()
{
    // Stop the worker without waiting for it: it may sit in a slow file-system call, and it
    // frees what it holds itself when it returns.
    if (m_task) {
        m_task->listing->Stop();
        std::lock_guard guard(m_task->lock);
        m_task->receiver = nullptr;
    }
}

int CLoadingTreeCtrl::GetRunningListings()
{
    return s_runningListings.load();
}

void CLoadingTreeCtrl::BeginAnimation(QTreeWidgetItem* /*placeholder*/)
{}

void CLoadingTreeCtrl::AnimateStep(bool /*timerTick*/, int /*total*/, int /*count*/)
{}

void CLoadingTreeCtrl::EndAnimation()
{}

void CLoadingTreeCtrl::DrawAnimation(QPainter& /*painter*/)
{}

bool CLoadingTreeCtrl::RefreshOnExpand(QTreeWidgetItem* /*item*/)
{
    return false;
}

void CLoadingTreeCtrl::OnItemExpanded(QTreeWidgetItem* item)
{
    if (item == m_pExpandingItem || item == m_pLoadingItem)
        return;
    const bool filled = item->childCount() > 0 || item->data(0, kFilledRole).toBool();
    if (filled && !RefreshOnExpand(item))
        return;
    // one listing at a time: a new expansion takes over from a running one
    CancelExpansion();

    qDeleteAll(item->takeChildren());
    std::shared_ptr<CChildListing> listing = CreateListing(item);
    if (!listing) {
        // nothing to list it with: no children, no button
        item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
        item->setExpanded(false);
        return;
    }

    m_pExpandingItem = item;
    m_pLoadingItem = new QTreeWidgetItem(item, QStringList{m_strLoadingText});
    m_pLoadingItem->setFlags(Qt::ItemIsEnabled);
    m_nTotal = 1;
    m_nCount = 0;
    ++m_nListingsStarted;
    scrollToItem(m_pLoadingItem);
    BeginAnimation(m_pLoadingItem);
    m_timer.start(m_nAnimationPeriod > 0 ? m_nAnimationPeriod : kProgressPollMs);

    auto task = std::make_shared<Task>();
    task->listing = std::move(listing);
    task->receiver = this;
    m_task = task;
    s_runningListings.fetch_add(1);
    ListingPool().start([task] {
        const bool listingOk = task->listing->Run();
        {
            std::lock_guard guard(task->lock);
            if (CLoadingTreeCtrl* tree = task->receiver) {
                // a queued call to a tree that is deleted meanwhile is dropped by Qt
                QMetaObject::invokeMethod(
                    tree, [tree, task, listingOk] { tree->OnListingDone(task, listingOk); },
                    Qt::QueuedConnection);
            }
        }
        s_runningListings.fetch_sub(1);
    });
}

void CLoadingTreeCtrl::OnItemCollapsed(QTreeWidgetItem* item)
{
    if (item == m_pExpandingItem)
        CancelExpansion();
    else if (RefreshOnExpand(item) && !m_pExpandingItem)
        qDeleteAll(item->takeChildren());
}

void CLoadingTreeCtrl::OnTimer()
{
    if (!m_task)
        return;
    const int total = m_task->listing->GetTotal();
    const int count = m_task->listing->GetCount();
    if (total != m_nTotal || count != m_nCount) {
        m_nTotal = total;
        m_nCount = count;
        AnimateStep(false, total, count);
    }
    if (m_nAnimationPeriod > 0)
        AnimateStep(true, m_nTotal, m_nCount);
}

void CLoadingTreeCtrl::StopAnimation()
{
    m_timer.stop();
    EndAnimation();
    QTreeWidgetItem* placeholder = m_pLoadingItem;
    m_pLoadingItem = nullptr;
    delete placeholder;
}

void CLoadingTreeCtrl::CancelExpansion()
{
    if (!m_task)
        return;
    std::shared_ptr<Task> task = std::move(m_task);
    task->listing->Stop();
    {
        std::lock_guard guard(task->lock);
        task->receiver = nullptr;
    }
    QTreeWidgetItem* item = m_pExpandingItem;
    m_pExpandingItem = nullptr;
    StopAnimation();
    // left unfilled: the button stays and the next expansion lists again
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (item->isExpanded())
        item->setExpanded(false);
    emit ExpansionEnded(item, false);
}

void CLoadingTreeCtrl::OnListingDone(const std::shared_ptr<Task>& task, bool listingOk)
{
    if (task != m_task)
        return; // cancelled after the worker had finished
    m_task.reset();
    QTreeWidgetItem* item = m_pExpandingItem;
    m_pExpandingItem = nullptr;
    StopAnimation();

    setUpdatesEnabled(false);
    const bool followChildren = PopulateItem(item, *task->listing, listingOk);
    const bool hasChildren = item->childCount() > 0;
    if (followChildren) {
        item->setData(0, kFilledRole, true);
        item->setChildIndicatorPolicy(hasChildren ? QTreeWidgetItem::ShowIndicator
                                                  : QTreeWidgetItem::DontShowIndicator);
    }
    if (!hasChildren && item->isExpanded())
        item->setExpanded(false);
    setUpdatesEnabled(true);
    if (hasChildren)
        ScrollChildrenIntoView(item);
    emit ExpansionEnded(item, true);
}

void CLoadingTreeCtrl::ScrollChildrenIntoView(QTreeWidgetItem* item)
{
    // as many new children as fit, without pushing the expanded item off the top
    scrollToItem(item->child(item->childCount() - 1));
    if (visualItemRect(item).top() < 0)
        scrollToItem(item, QAbstractItemView::PositionAtTop);
}

void CLoadingTreeCtrl::DeleteItem(QTreeWidgetItem* item)
{
    for (QTreeWidgetItem* walk = m_pExpandingItem; walk; walk = walk->parent()) {
        if (walk == item) {
            CancelExpansion();
            break;
        }
    }
    delete item;
}

void CLoadingTreeCtrl::DeleteAllItems()
{
    CancelExpansion();
    clear();
}

QRect CLoadingTreeCtrl::GetLoadingTextRect() const
{
    if (!m_pLoadingItem)
        return QRect();
    const QModelIndex index = indexFromItem(m_pLoadingItem);
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.text = m_strLoadingText;
    option.features |= QStyleOptionViewItem::HasDisplay;
    const QIcon icon = m_pLoadingItem->icon(0);
    if (!icon.isNull()) {
        option.icon = icon;
        option.features |= QStyleOptionViewItem::HasDecoration;
    }
    QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    text.setLeft(text.left() + margin);
    text.setWidth(fontMetrics().horizontalAdvance(m_strLoadingText));
    return text;
}

void CLoadingTreeCtrl::paintEvent(QPaintEvent* event)
{
    QTreeWidget::paintEvent(event);
    if (!m_pLoadingItem)
        return;
    QPainter painter(viewport());
    DrawAnimation(painter);
}
