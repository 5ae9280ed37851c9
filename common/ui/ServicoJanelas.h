#pragma once
#include "common/base/Servico.h"

#include <QString>
#include <QStringList>
#include <memory>

class QDialog;
class QPrinter;
class QWidget;

// Windows a screen opens and waits for: modal dialogs and print previews, file choices, the
// printers of this computer. Screens go through `ServicoJanelas::Atual()` instead of calling
// `exec()` or a file dialog themselves, so a test answers each window (see
// tests/support/ui/JanelasRoteiro.h) and a program can run headless.
class ServicoJanelas
{
public:
    virtual ~ServicoJanelas() = default;

    // Shows the dialog modally and returns its result (`QDialog::exec`).
    virtual int Exibir(QDialog& dialogo);
    // Asks for an existing file to open; empty when cancelled.
    virtual QString EscolherArquivo(QWidget* pai, const QString& titulo, const QString& filtro,
                                    const QString& pasta = {});
    // Asks for the name of a file to write; empty when cancelled.
    virtual QString EscolherArquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& filtro,
                                              const QString& sugestao = {});
    // Asks for a folder; empty when cancelled.
    virtual QString EscolherPasta(QWidget* pai, const QString& titulo, const QString& pasta = {});
    // Names of the printers this computer knows.
    virtual QStringList Impressoras() const;
    // Called before a print goes to `impressora` (already set to the printer `nome`, when one is
    // named); nothing by default.
    virtual void PrepararImpressora(QPrinter& impressora, const QString& nome);

    static ServicoJanelas& Atual() { return TServico<ServicoJanelas>::Atual(); }
    static std::unique_ptr<ServicoJanelas> Padrao() { return std::make_unique<ServicoJanelas>(); }
};
