#include "pelorin_app.h"

PelorinApp& theApp()
{
    // Function-static, so that it is built before the first use from any file's start-up.
    static PelorinApp app;
    return app;
}
