#include "app/navigator.h"
#include "app/startup.h"
#include "data/store.h"
#include "data/store_worker.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    app::set_application_attributes();
    QApplication application(argc, argv);
    app::prepare_application(application);
    // The program's own folder is that of the executable, whatever folder it was started from.
    auto store = std::make_unique<data::Store>(QCoreApplication::applicationDirPath());
    data::Outcome told;
    const data::Session session = app::read_session(*store, told);
    const writing::AidSources aids = app::aid_sources(*store);
    // Every change to the data folder runs on the store's own thread from here on.
    data::StoreWorker worker(std::move(store));
    Navigator navigator(worker, session, aids);
    navigator.start(told);
    app::after_first_frame([&navigator] { navigator.maintain(); });
    return application.exec();
}
