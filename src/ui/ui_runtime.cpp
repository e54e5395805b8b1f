/*
 * Holds the non-dialog parts of UiRuntime: the tray icon, opening web addresses and a timed wait.
 * open_url checks the scheme and host before anything opens and reports a refusal through
 * message_box. It then prefers the test's opener over the desktop's.
 */
#include "ui/ui_runtime.h"

#include "text/gbk_literal.h"
#include "ui/qt_text.h"

#include <QDesktopServices>
#include <QEventLoop>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace lorvane::ui {
namespace {

// "只能打开以 http:// 或 https:// 开头的网址：" followed by the refused text.
constexpr std::string_view kRefusedAddress = "只能打开以 http:// 或 https:// 开头的网址："_gbk;

bool is_web_address(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

} // namespace

QSystemTrayIcon *UiRuntime::show_tray_icon(QWidget *owner, const QIcon &icon, const QString &tip)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return nullptr;
    }
    auto *tray = new QSystemTrayIcon(icon, owner);
    tray->setToolTip(tip);
    tray->show();
    return tray;
}

bool UiRuntime::open_url(std::string_view gbk_address)
{
    const QString address = qt_text(gbk_address).trimmed();
    const QUrl url(address);
    if (!is_web_address(url)) {
        message_box(qt_text(kRefusedAddress) + address, kMessageIconError);
        return false;
    }
    if (url_opener_) {
        return url_opener_(url);
    }
    return QDesktopServices::openUrl(url);
}

void UiRuntime::wait_pumping(int milliseconds)
{
    // Zero or a negative wait only handles the events already pending, once, without waiting.
    if (milliseconds <= 0) {
        QEventLoop loop;
        loop.processEvents();
        return;
    }
    QEventLoop loop;
    // The timer is parented to the loop, so it cannot fire after the loop is gone.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace lorvane::ui
