/*
 * Answers the program's service calls from queues that a test fills beforehand, and records
 * messages, font requests and file requests for it to read afterwards. Each request is recorded
 * before its answer is taken, so a cancelled dialog leaves its trace too. An empty queue gives a
 * fixed answer and does not wait.
 */
#include "tests/support/fake_services.h"

namespace testing {

platform::Answer FakeServices::message_box(QWidget* parent, const QString& text, const QString& title,
                                           platform::Buttons buttons)
{
    messages.append({text, title, buttons, parent});
    // A message with only an OK button takes no answer from the queue, so a queued Yes or No stays
    // for the next real question.
    if (buttons == platform::Buttons::Ok)
        return platform::Answer::Ok;
    return answers.isEmpty() ? platform::Answer::No : answers.dequeue();
}

std::optional<platform::FontChoice> FakeServices::font_dialog(QWidget*,
                                                              const platform::FontChoice& initial)
{
    font_requests.append(initial);
    return fonts.isEmpty() ? std::nullopt : fonts.dequeue();
}

std::optional<QColor> FakeServices::color_dialog(QWidget*, const QColor&)
{
    return colors.isEmpty() ? std::nullopt : colors.dequeue();
}

QString FakeServices::open_file_dialog(QWidget*, const QString& folder, const QString& filter)
{
    file_requests.append({false, folder, filter, {}});
    return files.isEmpty() ? QString() : files.dequeue();
}

QString FakeServices::save_file_dialog(QWidget*, const QString& folder, const QString& filter,
                                       const QString& default_ext)
{
    file_requests.append({true, folder, filter, default_ext});
    return files.isEmpty() ? QString() : files.dequeue();
}

double FakeServices::uniform_random()
{
    return randoms.isEmpty() ? 0.0 : randoms.dequeue();
}

} // namespace testing
