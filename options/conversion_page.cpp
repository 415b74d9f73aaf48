/*
 * Offers the number of files to convert at once and carries it between the combo box and the
 * settings. Each entry holds its setting value as item data, so OnInitDialog finds the entry by
 * value and OnApply reads the value back, independent of the entry's position or translated text.
 */
#include "options/conversion_page.h"

#include <algorithm>
#include <climits>
#include <thread>

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/app_settings.h"
#include "core/convert_job.h"
#include "core/convert_run.h"

namespace {

// The counts the list offers besides Automatic: enough for this computer and a few more.
int HighestChoice()
{
    // hardware_concurrency() may return 0 when the count is unknown; the floor of 8 covers that.
    // With 4 processors the list ends at 8, with 16 at 16, as far as PARALLEL_MAX allows.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(std::max(cores, 8), 1, PARALLEL_MAX);
}

} // namespace

COptionsPage2::COptionsPage2(CAppSettings* settings)
    : CPropertyPage(tr("Conversion")), m_pSettings(settings)
{
    setObjectName(QStringLiteral("conversionPage"));
}

int COptionsPage2::OnCreate()
{
    auto* group = new QGroupBox(tr("Several files"), this);
    auto* before = new QLabel(tr("Convert &up to"), group);
    m_pJobsCombo = new QComboBox(group);
    m_pJobsCombo->setObjectName(QStringLiteral("parallelJobs"));
    before->setBuddy(m_pJobsCombo);
    auto* after = new QLabel(tr("files at once"), group);

    const int cores = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    // The number in the label comes from the converter's own planner, so the page keeps no second
    // rule that could drift from it.
    const PARALLELPLAN automatic = CConvertRun::PlanParallel(PARALLEL_AUTO, INT_MAX, cores);
    m_pJobsCombo->addItem(tr("Automatic (%1)").arg(automatic.jobs), PARALLEL_AUTO);
    for (int count = 1; count <= HighestChoice(); ++count)
        m_pJobsCombo->addItem(QString::number(count), count);

    // The count passed to tr replaces %n and also selects the plural form in a translation.
    auto* note =
        new QLabel(tr("Automatic converts one file per processor at once (%n on this computer). "
                      "Fewer files at once leave more of the computer free for other work.",
                      nullptr, cores),
                   group);
    note->setObjectName(QStringLiteral("parallelNote"));
    note->setWordWrap(true);

    auto* row = new QHBoxLayout;
    row->addWidget(before);
    row->addWidget(m_pJobsCombo);
    row->addWidget(after);
    row->addStretch(1);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(row);
    groupLayout->addWidget(note);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    return 0;
}

bool COptionsPage2::OnInitDialog()
{
    // Without settings, the value already in parallelJobs is the one shown.
    if (m_pSettings)
        parallelJobs = m_pSettings->ParallelJobs;
    int index = m_pJobsCombo->findData(parallelJobs);
    if (index < 0) {
        // a count beyond the list's, written by hand: shown as it is
        m_pJobsCombo->addItem(QString::number(parallelJobs), parallelJobs);
        index = m_pJobsCombo->count() - 1;
    }
    m_pJobsCombo->setCurrentIndex(index);
    return true;
}

bool COptionsPage2::OnApply()
{
    // Reading the data also returns a count that OnInitDialog added beyond the list unchanged.
    parallelJobs = m_pJobsCombo->currentData().toInt();
    if (m_pSettings)
        m_pSettings->ParallelJobs = parallelJobs;
    return CPropertyPage::OnApply();
}
