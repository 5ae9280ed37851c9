// Hand-offs of the data module: TEF start-up, the WhatsApp queue, companion programs,
// canned answers and the credential scrambler.
#include "common/base/Ambiente.h"
#include "common/dados/ChaveTabela.h"
#include "common/dados/Dados.h"

#include "common/cripto/Crypt.h"
#include "common/base/LogOperacao.h"
#include "common/base/ServicoDialogo.h"
#include "common/db/TransacaoDados.h"
#include "common/integracao/Programas.h"
#include "common/integracao/TalvaneSelo.h"
#include "common/integracao/Tef.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Log tag shared by InsereMensagemZap and GravarAnexoMensagemZap.
const QString kModuloZap = QStringLiteral("InsereMensagemZap");

bool Sim(const QVariant& v)
{
    // Null and blank values count as no, while " s " counts as yes because outer spaces and case
    // are ignored.
    return v.toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
}

// Reads an attachment within the queue's limits; on refusal `motivo` says why, for the user.
bool LerAnexo(const QString& arquivo, QByteArray& bytes, QString& motivo)
{
    // Only the file name goes into the messages, not the full path.
    const QString nome = QFileInfo(arquivo).fileName();
    QFileInfo info(arquivo);
    if (!info.exists() || !info.isFile()) {
        motivo =
            QStringLiteral("O anexo \"%1\" não foi encontrado e a mensagem não foi para a fila do WhatsApp.").arg(nome);
        return false;
    }
    if (info.size() <= 0) {
        motivo = QStringLiteral("O anexo \"%1\" está vazio e a mensagem não foi para a fila do WhatsApp.").arg(nome);
        return false;
    }
    // Checking the reported size first turns away a large file before it is opened or loaded into
    // memory.
    if (info.size() > TDados::TAMANHO_MAX_ANEXO_ZAP) {
        motivo = QStringLiteral("O anexo \"%1\" tem mais de 10 MB e não pode ser enviado pelo WhatsApp. "
                                "A mensagem não foi para a fila.")
                     .arg(nome);
        return false;
    }
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly)) {
        motivo = QStringLiteral("Não foi possível ler o anexo \"%1\": %2").arg(nome, f.errorString());
        return false;
    }
    // Read at most one byte past the limit: the file may grow while being read.
    bytes = f.read(TDados::TAMANHO_MAX_ANEXO_ZAP + 1);
    // The size is judged again on what was really read, since the earlier check saw the file at
    // another moment. Callers must use `bytes` only after a true result: a refusal here can leave
    // oversized content in it.
    if (bytes.isEmpty() || bytes.size() > TDados::TAMANHO_MAX_ANEXO_ZAP) {
        motivo =
            bytes.isEmpty()
                ? QStringLiteral("O anexo \"%1\" está vazio e a mensagem não foi para a fila do WhatsApp.").arg(nome)
                : QStringLiteral("O anexo \"%1\" tem mais de 10 MB e não pode ser enviado pelo WhatsApp. "
                                 "A mensagem não foi para a fila.")
                      .arg(nome);
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TEF

int TDados::OpcaoTef(const QVariant& valor, int padrao)
{
    // Null, blank and non-numeric values all give padrao, but a stored 0 is kept as a real choice.
    // With padrao 1, "0" gives 0, " 2 " gives 2 and "" gives 1.
    if (valor.isNull() || !valor.isValid()) return padrao;
    bool ok = false;
    const int n = valor.toString().trimmed().toInt(&ok);
    return ok ? n : padrao;
}

// Returns at once when TEF is already started, so it can be called before each use. Otherwise the
// steps run in a fixed order: obtain the form, load the terminal row, configure, undo what a power
// failure left pending, then activate. False means an exception stopped the sequence and the user
// has been told.
bool TDados::InicializaTef()
{
    if (TFrmTefBase* f = TTefInicio::FrmTef(); f && f->GetIniciado()) return true;
    // Declared outside the try so that the catch can close the wait window before it shows the
    // error.
    std::unique_ptr<TEspera> espera;
    try {
        TFrmTefBase* tef = TTefInicio::CriarSeFaltar();
        // Runs before the first Terminal() call, which supplies many of the settings below.
        AbreTerminalRow();
        TConfigTef c;
        c.FLog = Terminal(QStringLiteral("TEF_LOG")).toString();
        c.FAutoAtendimento = Sim(Terminal(QStringLiteral("TEF_TERMINAL_AUTOATENDIMENTO")));
        c.FImprimirViaReduzida = Sim(Terminal(QStringLiteral("TEF_VIA_REDUZIDA")));
        c.FConfirmarAutomaticamente = Sim(Terminal(QStringLiteral("TEF_CONFIRMA_TRANS_AUTO")));
        c.FSuportaDesconto = Sim(Terminal(QStringLiteral("TEF_SUPORTA_DESCONTO")));
        c.FSuportaSaque = Sim(Terminal(QStringLiteral("TEF_SUPORTA_SAQUE")));
        c.FSwhRazaoSocial = Parametro(QStringLiteral("EMPRESA")).toString();
        c.FSwhCNPJ = Parametro(QStringLiteral("CNPJ")).toString();
        c.FAplicacaoNome = Terminal(QStringLiteral("TEF_APLICACAO")).toString();
        c.FAplicacaoVersao = Terminal(QStringLiteral("TEF_VERSAO")).toString();
        c.FEstRazaoSocial = Empresa(QStringLiteral("RAZAO")).toString();
        c.FEstCNPJ = Empresa(QStringLiteral("CNPJ")).toString();
        c.FTermCodEmpresa = Empresa(QStringLiteral("CODIGO")).toString();
        // Company and branch share one code; nothing separate is read for the branch.
        c.FTermCodFilial = c.FTermCodEmpresa;
        c.FTermCodTerminal = Terminal(QStringLiteral("TEF_REGISTRO")).toString();
        c.FTermPortaPinPad = QStringLiteral("AUTO");
        c.FTermServidor = Terminal(QStringLiteral("TEF_SERVIDOR_PROD")).toString();
        // The fallback differs by option: a blank TEF_QRCODE or TEF_PENDENCIA_INICIALIZACAO
        // becomes 1, a blank TEF_VIA_CLIENTE or TEF_TRANSACAO_PENDENTE becomes 0.
        c.FQRCodeItemIndex = OpcaoTef(Terminal(QStringLiteral("TEF_QRCODE")), 1);
        c.FImprimeViaItemIndex = OpcaoTef(Terminal(QStringLiteral("TEF_VIA_CLIENTE")), 0);
        c.FTratamentoPendenteItemIndex = OpcaoTef(Terminal(QStringLiteral("TEF_TRANSACAO_PENDENTE")), 0);
        c.FTratamentoInicializacaoItemIndex = OpcaoTef(Terminal(QStringLiteral("TEF_PENDENCIA_INICIALIZACAO")), 1);
        // Kept out of the configuration object because AtivarTEF takes it as an argument at the
        // end.
        const int provedor = OpcaoTef(Terminal(QStringLiteral("TEF_GERENCIADOR")), 0);
        // Homologation as the NFC-e reads it: AMBIENTE set and not 0 (production).
        const QVariant ambiente =
            idEmpresa > 0
                ? Valor(QStringLiteral("SELECT AMBIENTE FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {idEmpresa})
                : Valor(QStringLiteral("SELECT FIRST 1 AMBIENTE FROM VENDAS_PARAMETROS ORDER BY EMPRESA"));
        // A missing parameter row or a null AMBIENTE gives false, so a company without this
        // setting runs as production.
        c.FHomologacao = ambiente.isValid() && !ambiente.isNull() && ambiente.toInt() != 0;
        tef->ConfigurarTEF(c);

        espera = TDialogo::Espera(QStringLiteral("Aguarde, Iniciando o TEF... "));

        // The undo reports its own errors in the log and start-up goes on; one that
        // raises anyway must not keep TEF from starting.
        if (TTefPrograma* programa = TTefPrograma::Buscar()) {
            try {
                // Placed after ConfigurarTEF and before AtivarTEF, so leftovers are dealt with
                // ahead of activation.
                programa->DesfazerPendentesPorQuedaDeEnergia(tef->DiretorioPGWeb());
            } catch (const std::exception& e) {
                TLog::Erro(QStringLiteral("TEF"), QStringLiteral("desfazimento por queda de energia"),
                           QString::fromUtf8(e.what()));
            }
        }
        tef->AtivarTEF(provedor);
        espera.reset();
    } catch (const std::exception& e) {
        espera.reset();
        TLog::Erro(QStringLiteral("TEF"), QStringLiteral("falha ao inicializar"), QString::fromUtf8(e.what()));
        TDialogo::Mensagem(QStringLiteral("Falha ao inicializar o TEF Digital: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// WhatsApp queue

QString TDados::FoneWhatsApp(const QString& fone)
{
    // Collects ASCII digits only. QChar::isDigit also accepts digits of other scripts, which the
    // limit of 128 keeps out.
    QString d;
    for (QChar c : fone)
        if (c.isDigit() && c.unicode() < 128) d += c;
    // A trunk prefix typed before the area code ("(011) ...", "0 11 ...") is not part of the
    // number: area codes never start with 0.
    auto semZeros = [](QString& t) {
        while (t.startsWith(QLatin1Char('0'))) t.remove(0, 1);
    };
    semZeros(d);
    // Already with the country code: 55 + area code + 8 or 9 digits. Ten or eleven digits
    // starting with 55 are a number of area code 55 and still get the prefix.
    if (d.startsWith(QLatin1String("55")) && d.size() >= 12) {
        d = d.mid(2);
        // Stripped a second time for numbers such as "+55 (011) 99999-0000", where the trunk zero
        // shows up only once the country code is gone.
        semZeros(d);
    }
    return QStringLiteral("55") + d.left(2) + d.mid(2, 10).trimmed() + QStringLiteral("@c.us");
}

bool TDados::InsereMensagemZap(const QString& anexo, const QString& fone, const QString& Mensagem,
                               const QString& MensagemPadrao, const QString& Pessoa, const QString& aEmpresa,
                               const QString& Origem)
{
    // The normalised number goes into both the seal and the row, so the two agree.
    const QString foneZap = FoneWhatsApp(fone);
    const QString caminho = anexo.trimmed();
    QByteArray bytes;
    // A blank path means a message without attachment. If a path is given but refused, nothing is
    // queued, so the message is not stored without its file.
    if (!caminho.isEmpty()) {
        QString motivo;
        if (!LerAnexo(caminho, bytes, motivo)) {
            TLog::Erro(kModuloZap, QStringLiteral("anexo recusado"), motivo);
            TDialogo::Avisar(QStringLiteral("WhatsApp"), motivo);
            return false;
        }
    }
    // The clock is read once, so date and time belong to the same instant even around midnight.
    const QDateTime momento = TAmbiente::Atual().Agora();
    const QDate data = momento.date();
    const QTime t = momento.time();
    // Milliseconds are dropped so that the stored time equals the sealed text: 14:05:09.730 is
    // stored and sealed as 14:05:09.
    const QTime hora(t.hour(), t.minute(), t.second());
    // The seal is computed from phone, message, date and time. Changing one of these between here
    // and the INSERT would leave a row that no longer matches its SELO.
    const QString selo = SelarMensagemZap(foneZap, Mensagem, data.toString(QStringLiteral("yyyy-MM-dd")),
                                          hora.toString(QStringLiteral("HH:mm:ss")));

    // Row and attachment in one unit of work: the messaging program never sees the row
    // without its file. Inside a caller's open transaction the unit is a savepoint and the
    // row is committed with the caller's work.
    TransacaoDados transacao(Conexao());
    {
        const int codigo = ChaveNova(*this, QStringLiteral("MENSAGEM_ZAP"));
        // ANEXO keeps the path as the caller gave it, while ANEXO_ARQUIVO holds the content, or a
        // typed null when there is no attachment. A database error leaves this method as an
        // exception; the false result is used for a refused attachment.
        Executa(QStringLiteral(
                    "INSERT INTO MENSAGEM_ZAP (CODIGO, DATA, HORA, ANEXO, MENSAGEM, STATUS, FONE, MENSAGEM_PADRAO, "
                    "NOME, EMPRESA, ORIGEM, SELO, ANEXO_ARQUIVO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {codigo, data, hora, anexo, Mensagem, QStringLiteral("PENDENTES"), foneZap, MensagemPadrao, Pessoa,
                 aEmpresa, Origem, selo,
                 bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes)});
        // Without this confirmation the row and its attachment are not kept.
        transacao.Confirma();
    }
    return true;
}

// Stores the file content in a message row that already exists. Unlike InsereMensagemZap, a blank
// path is refused here, and database errors are logged and returned as false instead of being
// thrown.
bool TDados::GravarAnexoMensagemZap(int aCodigo, const QString& aArquivo)
{
    QByteArray bytes;
    QString motivo;
    if (!LerAnexo(aArquivo.trimmed(), bytes, motivo)) {
        TLog::Erro(kModuloZap, QStringLiteral("anexo"), QStringLiteral("anexo nao foi para o banco: ") + motivo);
        TDialogo::Avisar(QStringLiteral("WhatsApp"), motivo);
        return false;
    }
    try {
        QSqlQuery q =
            Executa(QStringLiteral("UPDATE MENSAGEM_ZAP SET ANEXO_ARQUIVO = ? WHERE CODIGO = ?"), {bytes, aCodigo});
        // An UPDATE that matches no row raises no error, so the row count is what reveals an
        // unknown CODIGO. That path returns before Commit.
        if (q.numRowsAffected() != 1) {
            TLog::Erro(kModuloZap, QStringLiteral("anexo"),
                       QStringLiteral("anexo nao foi para o banco: mensagem %1 inexistente").arg(aCodigo));
            return false;
        }
        Commit();
    } catch (const std::exception& e) {
        TLog::Erro(kModuloZap, QStringLiteral("anexo"),
                   QStringLiteral("anexo nao foi para o banco: ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Companion programs

void TDados::AbrirWhatsweb(const QString& Numero, const QString& Mensagem, const QString& URL)
{
    // Only URL is used, so number and text must already be part of it.
    Q_UNUSED(Numero)
    Q_UNUSED(Mensagem)
    // The page is opened and the user presses send there: typing into another program's
    // window is not done.
    if (!TProgramas::AbrirUrl(URL)) TLog::Aviso(QStringLiteral("WhatsApp"), QStringLiteral("endereco nao aberto"), URL);
}

void TDados::FecharNavegador() {}

void TDados::ExecutarPython()
{
    // Sispath takes precedence; the program's own folder is the fallback when it is empty.
    const QString pasta = Sispath.isEmpty() ? PastaExe() : Sispath;
    try {
        ExecuteAndWaitEx(TProgramas::CaminhoComparador(pasta));
    } catch (const std::exception& e) {
        TLog::Erro(QStringLiteral("Principal"), QStringLiteral("comparador de precos"), QString::fromUtf8(e.what()));
        TDialogo::Mensagem(QStringLiteral("Falha ao executar o Python."));
    }
}

int TDados::ExecuteAndWaitEx(const QString& programa, const QStringList& argumentos)
{
    return TProgramas::ExecuteAndWaitEx(programa, argumentos);
}

// ---------------------------------------------------------------------------------------------
// Credentials

QString TDados::Crypt(const QString& Action, const QString& Src)
{
    return TCrypt::Crypt(Action, Src);
}
