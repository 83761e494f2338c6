#include "app/navigator.h"
#include "app/startup.h"
#include "data/store.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    app::set_application_attributes();
    QApplication application(argc, argv);
    app::prepare_application(application);
    // The program's own folder is that of the executable, whatever folder it was started from.
    data::Store store(QCoreApplication::applicationDirPath());
    const QStringList told = app::load_shared_state(store);
    Navigator navigator(store);
    navigator.start(told);
    app::after_first_frame();
    return application.exec();
}
