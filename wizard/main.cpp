// Morvane: the video and audio converter's window.
#include "wizard/app.h"

int main(int argc, char** argv)
{
    CWizardApp app(argc, argv);
    return app.Run();
}
