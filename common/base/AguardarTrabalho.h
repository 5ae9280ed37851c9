#pragma once
// A piece of work of a screen run off the screen thread behind the dialog service's wait window.
#include <QString>
#include <functional>

// Runs `trabalho` on a thread of its own while the wait window with the text is shown
// (TDialogo::Espera); this thread keeps painting and serving timers but takes no user input, so no
// key or click re-enters the screen meanwhile. The work's exception is raised again here.
void AguardarTrabalho(const QString& texto, const std::function<void()>& trabalho);
