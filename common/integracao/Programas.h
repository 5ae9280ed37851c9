#pragma once
#include "common/base/FiscException.h"

// Starting companion programs and opening web pages.
//
// Programs are always started from a program path and a list of arguments, each
// handed over as it is (no command line is composed and no shell is involved).
// Web pages are opened only for http and https addresses.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <stdexcept>

class EProcesso : public EFiscException {
public:
    using EFiscException::EFiscException;
};

class TProgramas {
public:
    // Starts the program and waits for its end while the program's own events keep
    // being processed (the calling screen stays responsive). Answers the exit code;
    // raises EProcesso with the system's reason when the program cannot be started.
    static int ExecuteAndWaitEx(const QString& programa, const QStringList& argumentos = {});

    // Starts the program without waiting; false when it could not be started.
    static bool Iniciar(const QString& programa, const QStringList& argumentos = {},
                        const QString& pastaTrabalho = {});

    // True for absolute http/https addresses with a host.
    static bool UrlPermitida(const QUrl& url);
    // Opens the address in the system's browser; false for refused addresses or when the
    // system could not open it.
    [[nodiscard]] static bool AbrirUrl(const QString& url);

    // How addresses are opened (tests replace it); an empty function restores the system's.
    static void DefinirAbridorUrl(std::function<bool(const QUrl&)> abridor);

    // The price-comparison program, "comparaweb/buscaweb" (".exe" on Windows) under the
    // program folder.
    static QString CaminhoComparador(const QString& sispath);
};
