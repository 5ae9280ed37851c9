/*
 * Reads the migration state of a database, turns it into one HTML page and, when asked, shows that
 * page in a modal window. The short overload finds the connection parameters and hands over to the
 * long one, which gathers the state lines first and the table formats after them. An empty list of
 * lines ends in a warning and an empty string; otherwise the HTML is returned whether or not it
 * was shown.
 */
#include "common/ui/JanelaEstadoBanco.h"

#include "common/base/Falhas.h"
#include "common/base/ServicoDialogo.h"
#include "common/ui/FrmExecute.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTextBrowser>
#include <QVBoxLayout>

QString MostrarEstadoBanco(QWidget* parent)
{
    // When the parameters cannot be obtained, `banco` stays default-built and the report is still
    // attempted with it.
    FbParametros banco;
    try {
        banco = TfrmExecute::ParametrosCentrais();
    } catch (const std::exception&) {}
    return MostrarEstadoBanco(banco, parent, true);
}

QString MostrarEstadoBanco(const FbParametros& banco, QWidget* parent, bool exibir, const QString& script,
                           bool scriptDefinido)
{
    std::vector<TLinhaEstado> linhas;
    std::vector<TTabelaFormato> formatos;
    {
        // Override cursors need a QApplication: under a plain QCoreApplication the cast gives
        // null. The same flag guards the restore, as these cursors stack and each set needs its
        // own restore.
        const bool cursor = QApplication::instance() && qobject_cast<QApplication*>(QApplication::instance());
        if (cursor) QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            linhas = TfrmExecute::LevantarEstado(banco, script, scriptDefinido);
            if (!linhas.empty()) formatos = TManutencaoBanco::Formatos(banco, 200);
        } catch (...) {
            // The ledger's lines read (or none: told below); the report goes without the tables'
            // structure versions.
            IgnorarFalha(QStringLiteral("Migracao"),
                         QStringLiteral("versões de estrutura das tabelas para o estado do banco"));
        }
        if (cursor) QApplication::restoreOverrideCursor();
    }
    // The warning comes up even with `exibir` false; the caller knows this case by the empty
    // result.
    if (linhas.empty()) {
        TDialogo::Avisar(
            QStringLiteral("Estado do Banco"),
            QStringLiteral("Nao foi possivel ler a fonte de migracoes deste executavel.") + QStringLiteral("\r\n\r\n") +
                QStringLiteral("Isso indica que o recurso MIGRACOES nao foi embutido no .exe") +
                QStringLiteral("\r\n") +
                QStringLiteral("Confira o passo da compilacao que embute o script de migracoes no programa."));
        return QString();
    }
    const QString html = GerarHtmlEstadoBanco(linhas, formatos);
    if (exibir) {
        QDialog d(parent);
        d.setWindowTitle(QStringLiteral("Estado do Banco de Dados"));
        auto* v = new QVBoxLayout(&d);
        auto* navegador = new QTextBrowser(&d);
        navegador->setOpenLinks(false);
        navegador->setHtml(html);
        v->addWidget(navegador);
        auto* botoes = new QDialogButtonBox(QDialogButtonBox::Close, &d);
        // Close has the reject role, so it is `rejected` that ends exec().
        QObject::connect(botoes, &QDialogButtonBox::rejected, &d, &QDialog::reject);
        v->addWidget(botoes);
        d.resize(1000, 600);
        d.exec();
    }
    return html;
}
