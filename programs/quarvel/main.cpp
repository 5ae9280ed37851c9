#include "Composicao.h"

#include "shell/Inicio.h"
#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"
#include "common/ui/InstanciaUnica.h"
#include "common/ui/Status.h"
#include "pos/prevenda/telas/PrincipalQuarvel.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationDisplayName(QStringLiteral("Quarvel"));
    // One copy per executable file name ("Mutex_" + the file name without its folder).
    InstanciaUnica instancia(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    std::unique_ptr<TDados> dados;
    if (!IniciarPrograma(app, QStringLiteral("quarvel"), instancia, dados)) return CodigoRecusaInicio();

    // Like the point of sale, the pre-sale terminal never applies migrations and does not run on a
    // database behind it.
    if (!EsquemaPermiteIniciar(QStringLiteral("Quarvel"))) return CodigoRecusaInicio();
    dados->EncerrarLeituraDaPartida(); // the start's reads are done

    // Everything this program installs (named interfaces, registries).
    ComporQuarvel();

    // The data modules the pre-sale terminal uses: the receipt printer and the stock module
    // (created only: pre-sale orders move no stock). No TEF, NF-e or bank-slip module here.
    QObject modulos;
    CriarModulos(QStringLiteral("quarvel"), {QStringLiteral("TDMImpressao"), QStringLiteral("TDMEstoque")}, &modulos);
    TfrmStatus status;
    frmStatus = &status;

    TFrmPrincipalQuarvel principal(*dados);
    // The company in use before the login (the first one; the login may choose another).
    try {
        dados->AbreEmpresa();
        if (dados->idEmpresa <= 0) dados->idEmpresa = dados->Empresa(QStringLiteral("CODIGO")).toInt();
    } catch (...) {
        // The login chooses the company; without one here the window starts with none.
        IgnorarFalha(QStringLiteral("Inicio"), QStringLiteral("quarvel | empresa antes do login"));
    }
    TLog::Passo(QStringLiteral("Inicio"), QStringLiteral("criado"),
                QStringLiteral("quarvel | ") + principal.objectName());
    principal.show();
    const int r = ExecutarLaco(app);
    frmStatus = nullptr;
    return r;
}
