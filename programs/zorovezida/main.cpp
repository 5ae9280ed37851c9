#include "common/dados/Dados.h"
#include "common/impressao/DMImpressao.h"
#include "common/ui/Dialogo.h"
#include "common/ui/FrmExecute.h"
#include "common/base/LogOperacao.h"
#include "common/ui/InstanciaUnica.h"
#include "payments/tef/TefControle.h"
#include "Principal.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("Zorovezida"));
    InstanciaUnica instancia(QStringLiteral("zorovezida"));
    std::unique_ptr<TDados> dados;
    if (!IniciarPrograma(app, QStringLiteral("zorovezida"), instancia, dados)) return CodigoRecusaInicio();
    RegistrarTef();

    // The back office applies the pending schema blocks right after the data module connects
    // (with the runner's own window until the login form takes over as its progress view).
    {
        TfrmExecute atualizacao;
        if (!atualizacao.Recusa().isEmpty()) {
            TDialogo::Avisar(QStringLiteral("Banco de dados incompleto"), atualizacao.Recusa());
            return SaidaBancoDesatualizado;
        }
        if (atualizacao.Erros() > 0)
            TLog::Aviso(QStringLiteral("Atualizacao"), QStringLiteral("migracoes com erro"),
                        QString::number(atualizacao.Erros()));
    }

    // The receipt printer module, for every screen that prints receipts.
    TDMImpressao impressao(dados.get());
    DMImpressao = &impressao;

    TfrmPrincipal principal;
    principal.show();
    return ExecutarLaco(app);
}
