#pragma once
// COptionsPage2: the "Conversion" page of the options sheet: how many files the wizard
// converts at once (Automatic chooses from the processors). OK stores the choice in the
// settings, Cancel changes nothing.
#include "frame/property_page.h"

class QComboBox;
class CAppSettings;

class COptionsPage2 : public CPropertyPage
{
    Q_OBJECT
public:
    // settings is not owned.
    explicit COptionsPage2(CAppSettings* settings);

    QComboBox* GetJobsCombo() const { return m_pJobsCombo; }

    int OnCreate() override;
    bool OnInitDialog() override;
    bool OnApply() override;

    int parallelJobs = 0; // PARALLEL_AUTO or a count

private:
    CAppSettings* m_pSettings;
    QComboBox* m_pJobsCombo = nullptr;
};
