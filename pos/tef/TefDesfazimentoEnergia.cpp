/*
 * Reads the saved TEF responses in PayGo Web's work folder and asks its client library, loaded at
 * run time, to reverse the ones that needed a confirmation and never got it. The library is
 * located, loaded and started only after at least one such response is found. A response is
 * deleted only once the library has accepted its reversal, so a refused one stays on disk.
 * Exceptions are caught and logged, and the caller just gets a count.
 */
#include "pos/tef/TefDesfazimentoEnergia.h"

#include "common/base/LogOperacao.h"
#include "payments/tef/TefComponente.h"
#include "payments/tef/TefRespostas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace uTefDesfazimentoEnergia {

namespace {

const QString kModulo = QStringLiteral("TEF");
const QString kTexto = QStringLiteral("desfazimento por queda de energia");
constexpr unsigned int PWCNF_REV_PWR_AUT = 0x83131; // 536881

using FnInit = short (*)(const char*);
using FnConfirmation = short (*)(unsigned int, const char*, const char*, const char*, const char*, const char*);
using FnEnd = short (*)();

// Either slash counts as an ending, so a Windows path is not given a second one.
QString ComBarra(const QString& p)
{
    return p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\')) ? p : p + QLatin1Char('/');
}

QString PastaDoPrograma(const TOpcoes& o)
{
    // The folder given in the options wins. applicationDirPath needs an application object, so
    // without one the working directory stands in.
    if (!o.pastaPrograma.isEmpty()) return o.pastaPrograma;
    return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
}

// The response class the TEF component registers for PayGo Web (provider 1).
TFiscTEFRespClass ClassePayGoWeb()
{
    // The result is null when no driver is set for this model, and the caller then has nothing to
    // undo.
    TFiscTEFAPI tef;
    tef.SetModelo(tefApiPayGoWeb);
    return tef.Driver() ? tef.Driver()->TEFRespClass() : TFiscTEFRespClass();
}

} // namespace

QString DiretorioPGWebPadrao()
{
    const QString programa =
        QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return ComBarra(programa) + QStringLiteral("tef/PGWeb/");
}

QString CaminhoDaLib(const QString& pastaPrograma)
{
    // canonicalFilePath resolves links and "..", and is empty for a folder that does not exist;
    // the variable is then ignored and the default name is used.
    const QString pasta = QFileInfo(pastaPrograma).canonicalFilePath();
    const QString env = qEnvironmentVariable("PathPGWebLib").trimmed();
    if (!env.isEmpty() && !pasta.isEmpty()) {
        const QFileInfo f(env);
        // Only a file inside the program's folder: a variable must not load code from elsewhere.
        if (f.isAbsolute() && f.isFile()) {
            const QString real = f.canonicalFilePath();
            // Both sides are canonical, so a link inside the folder that points outside does not
            // match. The added slash keeps out sibling folders: "C:/app/" is no prefix of
            // "C:/app2/PGWebLib.dll".
            if (real.startsWith(ComBarra(pasta))) return real;
        }
    }
    return ComBarra(pastaPrograma.isEmpty() ? QString() : QFileInfo(pastaPrograma).absoluteFilePath()) +
           QStringLiteral("PGWebLib.dll");
}

bool PendenteDeTerceiraPerna(const TFiscTEFResp* r)
{
    // Pending means a "CRT" response that asks for confirmation and has no CNF sent yet. A null
    // pointer is simply not pending.
    return r && r->Header() == QLatin1String("CRT") && r->Confirmar && !r->CNFEnviado();
}

int DesfazerPendentesPorQuedaDeEnergia(const QString& pastaDada, const TOpcoes& opcoes)
{
    // Declared outside the try so that an exception halfway through the loop still returns the
    // reversals already made.
    int desfeitas = 0;
    try {
        const QString pasta = ComBarra(pastaDada.trimmed().isEmpty() ? DiretorioPGWebPadrao() : pastaDada.trimmed());
        if (!QDir(pasta).exists()) return 0;
        TFiscTEFRespClass classe = ClassePayGoWeb();
        if (!classe) return 0;
        TFiscTEFAPIRespostas respostas(classe, pasta, true, false);
        respostas.CarregarRespostasDoDiretorioTrabalho();
        int pendentes = 0;
        for (int i = 0; i < respostas.Count(); ++i)
            if (PendenteDeTerceiraPerna(respostas.GetItem(i))) ++pendentes;
        // With nothing pending the function leaves here, before the library is touched.
        if (pendentes == 0) return 0;
        TLog::Passo(kModulo, kTexto,
                    QString::number(pendentes) + QStringLiteral(" venda(s) sem terceira perna em ") + pasta);

        const QString caminho = CaminhoDaLib(PastaDoPrograma(opcoes));
        QLibrary lib(caminho);
        // A relative name would let the system search its own library folders, so it is refused
        // before load() is tried.
        if (!QFileInfo(caminho).isAbsolute() || !lib.load()) {
            TLog::Aviso(kModulo, kTexto,
                        QStringLiteral("PGWebLib nao carregou (") + caminho +
                            QStringLiteral("); o Fisc resolve na inicializacao"));
            return 0;
        }
        auto init = reinterpret_cast<FnInit>(lib.resolve("PW_iInit"));
        auto confirmation = reinterpret_cast<FnConfirmation>(lib.resolve("PW_iConfirmation"));
        auto fim = reinterpret_cast<FnEnd>(lib.resolve("PW_End"));
        // PW_End is not required here; a null pointer for it is tested again before the call.
        if (!init || !confirmation) {
            TLog::Aviso(kModulo, kTexto, QStringLiteral("PGWebLib sem PW_iInit/PW_iConfirmation"));
            lib.unload();
            return 0;
        }
        const QByteArray pastaAnsi = QDir::toNativeSeparators(pasta).toLocal8Bit();
        const short ret = init(pastaAnsi.constData());
        // Both 0 and -2494 let the work go on, but only 0 sets `chamar` below, so PW_End is called
        // only for a session that this call itself started.
        if (ret != 0 && ret != -2494) {
            TLog::Aviso(kModulo, kTexto, QStringLiteral("PW_iInit devolveu ") + QString::number(ret));
            lib.unload();
            return 0;
        }
        // Closes the library on every way out from here on, exceptions included. PW_End must run
        // before unload(), since its code lives in the library.
        struct Fim
        {
            QLibrary& lib;
            FnEnd fim;
            bool chamar;
            ~Fim()
            {
                if (chamar && fim) fim();
                lib.unload();
            }
        } finalizar{lib, fim, ret == 0};
        // Goes from the last index down, so deleting response i does not shift the ones still to
        // be visited.
        for (int i = respostas.Count() - 1; i >= 0; --i) {
            TFiscTEFResp* r = respostas.GetItem(i);
            if (!PendenteDeTerceiraPerna(r)) continue;
            const QString venda = r->DocumentoVinculado.trimmed();
            if (opcoes.situacaoVenda) {
                // With the callback set, "F" and an empty state skip the payment and any other
                // state leads to its reversal.
                const QString s = opcoes.situacaoVenda(venda);
                if (s.isEmpty() || s == QLatin1String("F"))
                    continue; // finished or unreadable: the TEF start settles it
            }
            // The byte arrays are named locals because the library receives raw pointers into
            // them, which must stay valid until the call returns.
            const QString req = QString::number(r->NumeroLoteTransacao);
            const QByteArray a = req.toLocal8Bit(), b = r->Finalizacao.toLocal8Bit(), c = r->NSU.toLocal8Bit(),
                             d = r->Estabelecimento.toLocal8Bit(), e = r->Rede.toLocal8Bit();
            const short rc = confirmation(PWCNF_REV_PWR_AUT, a.constData(), b.constData(), c.constData(), d.constData(),
                                          e.constData());
            // Copied before the response is deleted, because the log line and the callback still
            // need them afterwards and `r` must not be used by then.
            const QString rede = r->Rede, nsu = r->NSU;
            if (rc == 0) {
                respostas.ApagarRespostaTEF(i);
                ++desfeitas;
                TLog::Info(kModulo, kTexto,
                           QStringLiteral("PWCNF_REV_PWR_AUT enviado -- rede ") + rede + QStringLiteral(" NSU ") + nsu +
                               QStringLiteral(" req ") + req);
                if (opcoes.desfeita) opcoes.desfeita(venda, nsu);
            } else {
                TLog::Aviso(kModulo, kTexto,
                            QStringLiteral("PW_iConfirmation devolveu ") + QString::number(rc) +
                                QStringLiteral(" -- rede ") + rede + QStringLiteral(" NSU ") + nsu);
            }
        }
    } catch (const std::exception& e) {
        TLog::Erro(kModulo, kTexto, QString::fromUtf8(e.what()));
    } catch (...) {
        TLog::Erro(kModulo, kTexto, QStringLiteral("erro desconhecido"));
    }
    return desfeitas;
}

} // namespace uTefDesfazimentoEnergia
