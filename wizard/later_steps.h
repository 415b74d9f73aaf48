#pragma once
// The wizard's steps after the input list (output format, converting, converted files).
#include <memory>

class CConvertWizard;
class CPropertyPageEx2;
struct CAppServices;
struct CConvertJob;

// Builds step index (1 to 3) on services; null gives the wizard's placeholder page.
std::unique_ptr<CPropertyPageEx2> CreateLaterStep(int index, const CAppServices& services);

// The job the converting step runs: the items of the wizard's first step (in the rows'
// order) with the output choices of its second.
CConvertJob MakeWizardJob(const CConvertWizard* wizard);
