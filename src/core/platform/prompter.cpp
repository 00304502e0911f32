// The process-wide prompter and its forwarding functions.
#include "core/platform/prompter.h"

#include "core/model/visibletext.h"

#include <cstdio>

namespace orvane {

namespace {
SilentPrompter gSilentPrompter;
Prompter *gPrompter = &gSilentPrompter;
} // namespace

void SilentPrompter::showMessage(const QString &text)
{
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

bool SilentPrompter::askYesNo(const QString &text)
{
    std::fprintf(stderr, "%s [No]\n", text.toLocal8Bit().constData());
    return false;
}

void SetPrompter(Prompter *prompter)
{
    gPrompter = prompter ? prompter : &gSilentPrompter;
}

Prompter &CurrentPrompter()
{
    return *gPrompter;
}

// Messages carry file names and keywords, which may hold anything a file system or another
// program allows: none of it may reach a terminal or a message box as a control character.
void ShowMessage(const QString &text)
{
    gPrompter->showMessage(VisibleMessage(text));
}

void ShowNotice(const QString &text)
{
    gPrompter->showNotice(VisibleMessage(text));
}

bool AskYesNo(const QString &text)
{
    return gPrompter->askYesNo(VisibleMessage(text));
}

} // namespace orvane
