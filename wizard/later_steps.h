#pragma once
// The wizard's steps after the input list (output format, converting, converted files).
#include <memory>

class CPropertyPageEx2;
class CWizardSession;
struct CAppServices;

// Builds step index (1 to 3) on services and the wizard's session; null gives the
// wizard's placeholder page.
std::unique_ptr<CPropertyPageEx2> CreateLaterStep(int index, const CAppServices& services,
                                                  CWizardSession& session);
