#include "app/StartUp.h"

#include "platform/GuardedApplication.h"

int RunProgram(int argc, char **argv)
{
    platform::GuardedApplication app(argc, argv);
    return app.exec();
}
