/*
 * The default window service hands its requests straight to Qt's modal dialogs and printer list,
 * and keeps no state of its own.
 */
#include "common/ui/ServicoJanelas.h"

#include <QDialog>
#include <QFileDialog>
#include <QPrinter>
#include <QPrinterInfo>

int ServicoJanelas::Exibir(QDialog& dialogo)
{
    return dialogo.exec();
}

// The filter comes before the folder here while Qt takes the folder first, so the last two
// arguments change places in the call.
QString ServicoJanelas::EscolherArquivo(QWidget* pai, const QString& titulo, const QString& filtro,
                                        const QString& pasta)
{
    return QFileDialog::getOpenFileName(pai, titulo, pasta, filtro);
}

QString ServicoJanelas::EscolherArquivoParaSalvar(QWidget* pai, const QString& titulo, const QString& filtro,
                                                  const QString& sugestao)
{
    return QFileDialog::getSaveFileName(pai, titulo, sugestao, filtro);
}

QString ServicoJanelas::EscolherPasta(QWidget* pai, const QString& titulo, const QString& pasta)
{
    return QFileDialog::getExistingDirectory(pai, titulo, pasta);
}

QStringList ServicoJanelas::Impressoras() const
{
    return QPrinterInfo::availablePrinterNames();
}

void ServicoJanelas::PrepararImpressora(QPrinter&, const QString&) {}
