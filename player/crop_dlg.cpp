/*
 * Runs the crop dialog: it grabs a still frame through the engine, fits the view and window to it,
 * and keeps the margins in step in three places: the boxes, the view's tracker and the members the
 * caller reads. A tracker drag, Reset and Detect all set box values; the boxes' change signal
 * leads to OnMarginChanged, which updates the members and then the view. The view's SetMargins
 * emits no signal, so the circle ends there. The frame has to be loaded before the window is
 * fitted and the box ranges are set, since both depend on its size.
 */
#include "player/crop_dlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/app_paths.h"
#include "core/encoder_engine.h"
#include "core/media_info.h"
#include "frame/command_ids.h"
#include "player/black_bars.h"
#include "player/crop_margin_boxes.h"
#include "player/image_view.h"

namespace {

// The frame view's place as designed (300 x 206 dialog units at the UI font).
const QSize kViewSize(450, 334);
// Room the boxes, buttons and window frame take beside and below the view.
const QSize kChrome(260, 140);
// Where "Detect" looks: these shares of the video's length.
constexpr double kDetectPoints[] = {0.1, 0.3, 0.5, 0.7, 0.9};
// A margin box without a frame to measure still takes any margin.
constexpr int kUnknownSizeLimit = 99999;

QString SizeText(int width, int height)
{
    return QStringLiteral("%1 x %2").arg(width).arg(height);
}

} // namespace

// Success is judged by reading the file, not by the engine's return value: a missing or unreadable
// file gives a null image. Without a file name the engine is not asked at all.
QImage GrabImage(CEncoderEngine& engine, const QString& path, int ms)
{
    const QString file = MakeFrameFileName();
    if (file.isEmpty())
        return QImage();
    engine.GrabFrame(path, file, ms);
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    // Removal is tried whether or not the read worked, so a damaged frame does not stay behind.
    QFile::remove(file);
    return image;
}

CCropDlg::CCropDlg(CEncoderEngine* engine, const QString& path, int left, int top, int right,
                   int bottom, QWidget* parent)
    : QDialog(parent),
      m_strPath(path),
      m_nBottom(bottom),
      m_nLeft(left),
      m_nRight(right),
      m_nTop(top),
      m_pEngine(engine)
{
    setObjectName(QStringLiteral("cropDlg"));
    setWindowTitle(tr("Crop Video"));

    m_pView = new CCropView(this);
    m_pView->setObjectName(QStringLiteral("cropView"));
    m_pView->setMinimumSize(kViewSize);

    const CCropMarginBoxes boxes(this);
    m_pLeft = boxes.left;
    m_pRight = boxes.right;
    m_pTop = boxes.top;
    m_pBottom = boxes.bottom;
    m_pCroppedSize = boxes.croppedSize;
    m_pSourceSize = boxes.sourceSize;
    m_pReset = new QPushButton(tr("Reset"), this);
    m_pReset->setObjectName(QStringLiteral("reset"));
    // Otherwise Reset would become the default button while it has the focus, and Enter would
    // press it instead of OK; the same holds for Detect.
    m_pReset->setAutoDefault(false);
    m_pDetect = new QPushButton(tr("&Detect"), this);
    m_pDetect->setObjectName(QStringLiteral("detect"));
    m_pDetect->setAutoDefault(false);
    m_pDetect->setToolTip(tr("Find black bars around the picture"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    for (QAbstractButton* button : buttons->buttons())
        button->setIcon(QIcon());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* margins = new QFormLayout;
    margins->addRow(tr("&Left:"), m_pLeft);
    margins->addRow(tr("&Right:"), m_pRight);
    margins->addRow(tr("&Top:"), m_pTop);
    margins->addRow(tr("&Bottom:"), m_pBottom);
    auto* side = new QVBoxLayout;
    side->addLayout(margins);
    side->addSpacing(8);
    side->addWidget(new QLabel(tr("Cropped Size:"), this));
    side->addWidget(m_pCroppedSize);
    side->addWidget(new QLabel(tr("Source Size:"), this));
    side->addWidget(m_pSourceSize);
    side->addSpacing(8);
    side->addWidget(m_pReset);
    side->addWidget(m_pDetect);
    side->addStretch(1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pView, 0, 0);
    layout->addLayout(side, 0, 1);
    layout->addWidget(buttons, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(0, 1);

    setTabOrder(m_pLeft, m_pRight);
    setTabOrder(m_pRight, m_pTop);
    setTabOrder(m_pTop, m_pBottom);
    setTabOrder(m_pBottom, m_pReset);
    setTabOrder(m_pReset, m_pDetect);
    setTabOrder(m_pDetect, buttons);

    // Must come before the connections below. SetUpControls fills the boxes one after another;
    // with OnMarginChanged already connected, a new left value would make it read the other three
    // boxes, still at 0, and overwrite the margins handed in.
    OnInitDialog();

    for (QSpinBox* box : {m_pLeft, m_pRight, m_pTop, m_pBottom})
        connect(box, &QSpinBox::valueChanged, this, &CCropDlg::OnMarginChanged);
    connect(m_pView, &CCropView::MarginsChanged, this, &CCropDlg::OnTrackerChanged);
    connect(m_pReset, &QPushButton::clicked, this, &CCropDlg::OnReset);
    connect(m_pDetect, &QPushButton::clicked, this, [this] { DetectBlackBars(); });
}

CCropDlg::~CCropDlg()
{
    // Covers a dialog destroyed without passing through done(); after done() the file is normally
    // gone and nothing is left to do.
    DeleteFrameFile();
}

QSpinBox* CCropDlg::GetMarginBox(int edge) const
{
    switch (edge) {
    case 0:
        return m_pLeft;
    case 1:
        return m_pTop;
    case 2:
        return m_pRight;
    // Edge 3 has no case of its own: a value other than 0, 1 or 2 gives the bottom box.
    default:
        return m_pBottom;
    }
}

int CCropDlg::DoModal()
{
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CCropDlg::OnInitDialog()
{
    // a neutral grey around the picture, which the darkened margins stand out from
    m_pView->SetBackground(QColor(128, 128, 128));
    // The starting state; FitToFrame turns it off for a frame too large for the screen.
    // SetUpControls follows FitToFrame so that the tracker is placed in the display mode chosen
    // there.
    m_pView->SetNaturalSize(true);
    m_strFramePath = MakeFrameFileName();
    // the engine's result does not matter: a frame that is not there shows nothing
    if (m_pEngine && !m_strFramePath.isEmpty())
        m_pEngine->GrabFrame(m_strPath, m_strFramePath, kFrameTimeMs);
    if (!m_strFramePath.isEmpty() && !m_pView->LoadFile(m_strFramePath) && m_pEngine) {
        // a video of a second or less has no picture there: its first one will do
        m_pEngine->GrabFrame(m_strPath, m_strFramePath, 0);
        // This result is not checked: without a picture FitToFrame returns at once and the boxes
        // get the wide range.
        m_pView->LoadFile(m_strFramePath);
    }
    FitToFrame();
    SetUpControls();
    m_pView->SetMarginMode(true);
}

// Shows the frame pixel for pixel if the screen has room, else scaled down. With 1920 x 1080
// available, 1660 x 940 remains beside the boxes and buttons, so a 1920 x 1080 frame is scaled.
void CCropDlg::FitToFrame()
{
    const int width = m_pView->GetImageWidth();
    const int height = m_pView->GetImageHeight();
    if (width <= 0 || height <= 0)
        return;
    const int inset = 2 * CMarginView::kAreaInset;
    const QSize needed(width + inset, height + inset);
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() - kChrome : QSize(1600, 1000);
    // The designed view size counts as available even when the screen has less room, so a small
    // frame is not scaled down on a small screen.
    if (needed.width() <= std::max(room.width(), kViewSize.width()) &&
        needed.height() <= std::max(room.height(), kViewSize.height())) {
        m_pView->setMinimumSize(needed.expandedTo(kViewSize));
    } else {
        // a frame larger than the screen is shown scaled down; margins stay in its pixels
        m_pView->SetNaturalSize(false);
        const QSize scaled = QSize(width, height).scaled(room - QSize(inset, inset),
                                                         Qt::KeepAspectRatio);
        m_pView->setMinimumSize((scaled + QSize(inset, inset)).expandedTo(kViewSize));
    }
    // Applies the new minimum size. It has to precede the move, which takes half the window's size
    // from rect() to centre it over the parent's window or the screen.
    adjustSize();
    if (screen) {
        const QRect around = parentWidget() ? parentWidget()->window()->geometry()
                                            : screen->availableGeometry();
        move(around.center() - rect().center());
    }
}

void CCropDlg::SetUpControls()
{
    const int width = m_pView->GetImageWidth();
    const int height = m_pView->GetImageHeight();
    const bool known = width > 0 && height > 0;
    // Ranges go before values: setValue clamps to the current range, and a new QSpinBox ends at
    // 99, so a margin of 140 would become 99.
    for (QSpinBox* box : {m_pLeft, m_pRight})
        box->setRange(0, known ? width : kUnknownSizeLimit);
    for (QSpinBox* box : {m_pTop, m_pBottom})
        box->setRange(0, known ? height : kUnknownSizeLimit);
    // The boxes are not connected yet, so the view has to be told directly.
    m_pView->SetMargins(m_nLeft, m_nTop, m_nRight, m_nBottom);
    m_pLeft->setValue(m_nLeft);
    m_pTop->setValue(m_nTop);
    m_pRight->setValue(m_nRight);
    m_pBottom->setValue(m_nBottom);
    m_pSourceSize->setText(SizeText(width, height));
    UpdateCroppedSize();
    m_pDetect->setEnabled(m_pEngine != nullptr);
}

void CCropDlg::OnMarginChanged()
{
    const int left = m_pLeft->value();
    const int top = m_pTop->value();
    const int right = m_pRight->value();
    const int bottom = m_pBottom->value();
    // All four boxes are read whichever one changed; a set equal to the members needs no repaint.
    if (left == m_nLeft && top == m_nTop && right == m_nRight && bottom == m_nBottom)
        return;
    m_nLeft = left;
    m_nTop = top;
    m_nRight = right;
    m_nBottom = bottom;
    m_pView->SetMargins(m_nLeft, m_nTop, m_nRight, m_nBottom);
    UpdateCroppedSize();
}

// Each setValue that changes a box runs OnMarginChanged at once, which sends a half-updated set
// back to the view: dragging a corner from left 10, top 10 to left 20, top 30 gives 20, 10 first
// and then 20, 30. The arguments are copies, so these steps cannot disturb the values still to be
// set.
void CCropDlg::OnTrackerChanged(int left, int top, int right, int bottom)
{
    m_pLeft->setValue(left);
    m_pTop->setValue(top);
    m_pRight->setValue(right);
    m_pBottom->setValue(bottom);
}

void CCropDlg::OnReset()
{
    // Boxes already at 0 emit nothing; each of the others brings the members and the view up to
    // date through OnMarginChanged.
    for (QSpinBox* box : {m_pLeft, m_pTop, m_pRight, m_pBottom})
        box->setValue(0);
}

void CCropDlg::UpdateCroppedSize()
{
    m_pCroppedSize->setText(CroppedSizeText(m_pView->GetImageWidth(), m_pView->GetImageHeight(),
                                            m_nLeft, m_nTop, m_nRight, m_nBottom));
}

// Collects up to six frames and leaves the judgement to CombineBlackBars. A failed grab adds a
// null image, which counts there as a frame without a picture and is passed over.
CROPRECT FindVideoBlackBars(CEncoderEngine& engine, const QString& path, const QImage& shown)
{
    QList<QImage> frames;
    frames.append(shown.isNull() ? GrabImage(engine, path, CCropDlg::kFrameTimeMs) : shown);
    CMediaInfo info;
    // A failed probe gives length 0, and then the first frame alone decides. A length of 60,000 ms
    // gives grabs at 6,000, 18,000, 30,000, 42,000 and 54,000 ms.
    const int length = engine.Probe(path, info) > 0 ? info.GetDurationMs() : 0;
    for (const double point : kDetectPoints) {
        if (length > 0)
            frames.append(GrabImage(engine, path, int(length * point)));
    }
    return CombineBlackBars(frames);
}

bool CCropDlg::DetectBlackBars()
{
    if (!m_pEngine)
        return false;
    // The grabs run one after another in this call and hold up the window. The cursor is restored
    // before the message box, which waits for the user.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CROPRECT bars = FindVideoBlackBars(*m_pEngine, m_strPath, m_pView->GetImage());
    QApplication::restoreOverrideCursor();
    if (!bars.HasMargin()) {
        QMessageBox::information(this, windowTitle(),
                                 tr("No black bars were found around the picture."));
        return false;
    }
    // the boxes only: nothing is applied before OK
    m_pLeft->setValue(bars.left);
    m_pTop->setValue(bars.top);
    m_pRight->setValue(bars.right);
    m_pBottom->setValue(bars.bottom);
    return true;
}

void CCropDlg::done(int result)
{
    // accept() and reject() both end in done(), so OK, Cancel and Escape remove the file. The view
    // paints from the image in memory and no longer needs it.
    DeleteFrameFile();
    QDialog::done(result);
}

void CCropDlg::DeleteFrameFile()
{
    if (!m_strFramePath.isEmpty() && QFile::exists(m_strFramePath))
        QFile::remove(m_strFramePath);
}
