// The about box.
#include "ui/dialogs/aboutdialog.h"

#include "core/platform/prompter.h"
#include "core/platform/shell.h"
#include "ui/widgets/themes.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef ORVANE_HOMEPAGE_URL
// When the build defines ORVANE_HOMEPAGE_URL, that value takes the place of this default.
#define ORVANE_HOMEPAGE_URL "https://vantrel.example/orvane/"
#endif

namespace orvane {

QString HomePageAddress()
{
    // The label shows this text, and a click opens whatever text the label holds, so the shown and
    // the opened address are always the same.
    return QStringLiteral(ORVANE_HOMEPAGE_URL);
}

TfmAbout::TfmAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About"));
    // The box has a fixed size and cannot be resized.
    setFixedSize(274, 244);

    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    lbVersion = new QLabel(QStringLiteral("Orvane - version 1.7"), this);
    QFont versionFont = lbVersion->font();
    versionFont.setPointSizeF(versionFont.pointSizeF() * 1.3);
    versionFont.setBold(true);
    lbVersion->setFont(versionFont);
    lbVersion->setAlignment(Qt::AlignCenter);
    layout->addWidget(lbVersion);
    layout->addSpacing(12);
    lbHomepage = new QLabel(this);
    lbHomepage->setAlignment(Qt::AlignCenter);
    lbHomepage->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the dialog filters the label's events and opens the home
    // page from eventFilter.
    lbHomepage->installEventFilter(this);
    layout->addWidget(lbHomepage);
    layout->addStretch(1);

    btOK = new QPushButton(QStringLiteral("OK"), this);
    btOK->setDefault(true);
    auto *bottom = new QHBoxLayout();
    bottom->addStretch(1);
    bottom->addWidget(btOK);
    bottom->addStretch(1);
    layout->addLayout(bottom);
    // OK is the default button, and Esc rejects: both close the box.
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmAbout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The text, underline and colour are set on each show, after the base showEvent, so the colour
    // is worked out against the window colour of the palette in effect at that time.
    lbHomepage->setText(HomePageAddress());
    QFont font = lbHomepage->font();
    font.setUnderline(true);
    lbHomepage->setFont(font);
    QPalette palette = lbHomepage->palette();
    // Blue, as links are, but a blue that stays readable on a dark theme's window.
    palette.setColor(QPalette::WindowText, ReadableOn(QColor(0, 0, 255), palette.color(QPalette::Window)));
    lbHomepage->setPalette(palette);
}

bool TfmAbout::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release that ends inside the label counts, so pressing on the link and
    // dragging off it opens nothing.
    if (watched == lbHomepage && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && lbHomepage->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        // A failed open is shown in a message box instead of letting the exception leave the event
        // filter.
        try {
            ShellExecuteFile(lbHomepage->text());
        } catch (const EShellError &error) {
            ShowMessage(error.message());
        }
        // The release is consumed whether or not the open worked.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowAboutDialog(QWidget *parent)
{
    // The dialog lives on the stack and is destroyed as soon as exec returns.
    TfmAbout dialog(parent);
    dialog.exec();
}

} // namespace orvane
