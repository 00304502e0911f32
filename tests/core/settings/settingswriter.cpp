// A second process holding the settings file open, as orvane-cli does beside the window: it opens
// a TSettings on argv[1] (cache folder argv[2]), says "ready", then obeys one command per line
// ("gap N", "color N", "mru FOLDER", "quit"), answering "done" after each. Leaving destroys the
// object, exactly as the programs do at exit.
#include "core/settings/settings.h"

#include <QGuiApplication>

#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        return 2;
    }
    orvane::TSettings settings(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QString command = QString::fromStdString(line);
        const QString argument = command.section(QLatin1Char(' '), 1);
        if (command.startsWith(QStringLiteral("gap "))) {
            settings.setGAP(argument.toInt());
        } else if (command.startsWith(QStringLiteral("color "))) {
            settings.setCOLOR(argument.toUInt());
        } else if (command.startsWith(QStringLiteral("mru "))) {
            settings.AddToMRU(argument);
        } else if (command == QStringLiteral("quit")) {
            break;
        }
        std::cout << "done" << std::endl;
    }
    return 0;
}
