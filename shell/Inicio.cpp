/*
 * Registers makers for four module classes as the program loads, and later builds a program's
 * start-up rows from a list of class names. CriarModulos asks TRegistroModulos for each row's
 * maker and hands it the owner, which decides how long the object lives. The stock and printer
 * holders are children of that owner, while the two dialogs have no parent and are deleted when
 * the owner signals its destruction. Both holders take the global Dados at the moment they are
 * made, so it has to be ready before those rows run.
 */
#include "shell/Inicio.h"

#include "common/ui/Confirmacao.h"
#include "common/dados/DMEstoque.h"
#include "common/impressao/DMImpressao.h"
#include "common/dados/Dados.h"
#include "common/ui/EsmaecerFundo.h"
#include "common/base/LogOperacao.h"

#include <QCoreApplication>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {
// The stock module is a plain class; its holder lives as long as its owner.
class TPortaEstoque : public QObject
{
public:
    explicit TPortaEstoque(QObject* dono) : QObject(dono), modulo(Dados) { setObjectName(QStringLiteral("DMEstoque")); }
    TDMEstoque modulo;
};

// The receipt printer module, the program's DMImpressao while it lives.
class TPortaImpressao : public QObject
{
public:
    explicit TPortaImpressao(QObject* dono) : QObject(dono), modulo(Dados)
    {
        setObjectName(QStringLiteral("DMImpressao"));
        DMImpressao = &modulo;
    }
    ~TPortaImpressao() override
    {
        // Only its own pointer is cleared, so a holder made later keeps the global. This body runs
        // before modulo is destroyed, hence the global does not outlive the module it points at.
        if (DMImpressao == &modulo) DMImpressao = nullptr;
    }
    TDMImpressao modulo;
};

// The constructor does the registration, and the one instance below runs it during static
// initialisation, ahead of the look-ups in CriarModulos.
struct RegistrosPadrao
{
    RegistrosPadrao()
    {
        TRegistroModulos::Registrar(QStringLiteral("TDMImpressao"),
                                    [](QObject* dono) -> QObject* { return new TPortaImpressao(dono); });
        TRegistroModulos::Registrar(QStringLiteral("TDMEstoque"),
                                    [](QObject* dono) -> QObject* { return new TPortaEstoque(dono); });
        // The dialogs kept for the whole run: windows without a parent, released at the end.
        TRegistroModulos::Registrar(QStringLiteral("Tform_esmaecer_fundo"), [](QObject* dono) -> QObject* {
            auto* f = new Tform_esmaecer_fundo(nullptr);
            form_esmaecer_fundo = f;
            // f is also the connection's context: if the dialog dies first, Qt drops the
            // connection and the delete does not run a second time.
            QObject::connect(dono, &QObject::destroyed, f, [f] {
                if (form_esmaecer_fundo == f) form_esmaecer_fundo = nullptr;
                delete f;
            });
            return f;
        });
        TRegistroModulos::Registrar(QStringLiteral("Tform_msg_confirmacao"), [](QObject* dono) -> QObject* {
            auto* f = new Tform_msg_confirmacao(nullptr);
            QObject::connect(dono, &QObject::destroyed, f, [f] { delete f; });
            return f;
        });
    }
} g_registrosPadrao;
} // namespace

// A row that cannot be made does not stop the following ones, so the answer may be shorter than
// classes; the order is kept.
QStringList CriarModulos(const QString& programa, const QStringList& classes, QObject* dono)
{
    QStringList criados;
    for (const QString& classe : classes) {
        const auto fabrica = TRegistroModulos::Fabrica(classe);
        if (!fabrica) {
            TLog::Passo(QStringLiteral("Inicio"), QStringLiteral("nao construido"),
                        programa + QStringLiteral(" | ") + classe);
            continue;
        }
        // Catches std::exception and its descendants; anything else thrown by a maker leaves the
        // function with the later rows unmade.
        try {
            fabrica(dono);
            criados << classe;
            TLog::Passo(QStringLiteral("Inicio"), QStringLiteral("criado"), programa + QStringLiteral(" | ") + classe);
        } catch (const std::exception& e) {
            TLog::Erro(QStringLiteral("Inicio"), QStringLiteral("criar ") + classe, QString::fromUtf8(e.what()));
        }
    }
    return criados;
}

const QStringList& ModulosRetaguarda()
{
    // Built on the first call and kept for the run, so the returned reference stays valid.
    static const QStringList m{
        QStringLiteral("TDadosSped"), QStringLiteral("TDadosWeb"),    QStringLiteral("TDMRotinas"),
        QStringLiteral("TdtmCBR"),    QStringLiteral("TDMImpressao"), QStringLiteral("TdmNFe"),
        QStringLiteral("TDMSat"),     QStringLiteral("TDmMDFe"),      QStringLiteral("TdmCTe"),
        QStringLiteral("TdmTarnelo"), QStringLiteral("TDMSuperTEF"),  QStringLiteral("TDMEstoque"),
        QStringLiteral("TdmForte")};
    return m;
}

const QStringList& ModulosRetaguardaDepois()
{
    static const QStringList m{QStringLiteral("TfrmEmbalagem"), QStringLiteral("TfrmConsultaTransacoesSuperTEF")};
    return m;
}

const QStringList& ModulosPontoDeVenda()
{
    static const QStringList m{QStringLiteral("TDadosWeb"),    QStringLiteral("TDMRotinas"), QStringLiteral("TdtmCBR"),
                               QStringLiteral("TDMImpressao"), QStringLiteral("TdmNFe"),     QStringLiteral("TDMSat"),
                               QStringLiteral("TdmTarnelo"),   QStringLiteral("TDMEstoque")};
    return m;
}

const QStringList& ModulosPontoDeVendaDepois()
{
    // The two dialogs registered above are asked for in this list alone.
    static const QStringList m{QStringLiteral("Tform_esmaecer_fundo"),
                               QStringLiteral("Tform_msg_confirmacao"),
                               QStringLiteral("TdmForte"),
                               QStringLiteral("TFrmTef"),
                               QStringLiteral("TDMSuperTEF"),
                               QStringLiteral("TFrmBuscaWeb"),
                               QStringLiteral("TFrmParametros"),
                               QStringLiteral("TfrmEmbalagem"),
                               QStringLiteral("TfrmCadNFe"),
                               QStringLiteral("TfrmCadTransp"),
                               QStringLiteral("TFrmEmail"),
                               QStringLiteral("TfrmConsultaTransacoesSuperTEF")};
    return m;
}
