/*
 * Sets application attributes before QApplication exists, then prepares it, starts up and runs
 * events.
 */
#include "core/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    core::set_application_attributes();
    QApplication application(argc, argv);
    core::prepare_application(application);
    core::start_up();
    return application.exec();
}
