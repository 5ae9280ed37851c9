#pragma once
#include "common/base/FiscException.h"
#include "common/base/Servico.h"

// Starting companion programs and opening web pages.
//
// Programs are always started from a program path and a list of arguments, each
// handed over as it is (no command line is composed and no shell is involved).
// Web pages are opened only for http and https addresses.
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <stdexcept>

class EProcesso : public EFiscException
{
public:
    using EFiscException::EFiscException;
};

// How an allowed web address is opened: the system's browser unless another is installed
// (`TServico<TAbridorUrl>`; tests record the addresses instead).
class TAbridorUrl
{
public:
    virtual ~TAbridorUrl() = default;
    // Opens the address; false when it could not be opened.
    virtual bool Abrir(const QUrl& url);
    static std::unique_ptr<TAbridorUrl> Padrao() { return std::make_unique<TAbridorUrl>(); }
};

class TProgramas
{
public:
    // Starts the program and waits for its end while the program's own events keep
    // being processed (the calling screen stays responsive). Answers the exit code;
    // raises EProcesso with the system's reason when the program cannot be started.
    static int ExecuteAndWaitEx(const QString& programa, const QStringList& argumentos = {});

    // Starts the program without waiting; false when it could not be started.
    static bool Iniciar(const QString& programa, const QStringList& argumentos = {}, const QString& pastaTrabalho = {});

    // True for absolute http/https addresses with a host.
    static bool UrlPermitida(const QUrl& url);
    // Opens the address through the installed TAbridorUrl (the system's browser by default);
    // false for refused addresses or when it could not be opened.
    [[nodiscard]] static bool AbrirUrl(const QString& url);
    // Opens a document the program wrote (a report's HTML or PDF) with the system's viewer,
    // through the same TAbridorUrl; only an existing local file is opened, never a program or
    // a folder. False when refused or when it could not be opened.
    [[nodiscard]] static bool AbrirArquivo(const QString& caminho);

    // The price-comparison program, "comparaweb/buscaweb" (".exe" on Windows) under the
    // program folder.
    static QString CaminhoComparador(const QString& sispath);
};
