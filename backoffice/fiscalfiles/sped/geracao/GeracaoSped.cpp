/*
 * Runs one SPED generation from click to final message, and supplies the steps that a derived
 * GeraSped puts together. cxGerarClick resets the outcome, calls GeraSped and turns whatever it
 * raises into m_memoError; m_gerado, set through ArquivoSalvo, decides whether success is
 * announced. Inside a run, AbrirEscritor must come first, since it loads the company, accountant,
 * settings and existing SPED row that the later checks use. GravarCabecalho then commits the SPED
 * row and sets m_sped.CodSped, the run code that PreValidar hands to the validator.
 */
#include "backoffice/fiscalfiles/sped/geracao/GeracaoSped.h"

#include "backoffice/fiscalfiles/sped/SpedConfig.h"
#include "backoffice/fiscalfiles/sped/dados/ConsultaSped.h"
#include "backoffice/fiscalfiles/sped/dados/DadosSped.h"
#include "backoffice/fiscalfiles/sped/escritor/EscritorEFD.h"
#include "common/base/Ambiente.h"
#include "common/base/ServicoDialogo.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Fits TSpedPreValidator to ISpedPreValidacao, so PreValidar depends on the interface alone and
// CriarPreValidacao can be replaced with another implementation.
class TPreValidacaoSped : public ISpedPreValidacao
{
public:
    TPreValidacaoSped(QSqlDatabase conexao, int codSped, int empresa) : m_validador(conexao, codSped, empresa) {}
    TInconsistencias Validar() override { return m_validador.Validar(); }

private:
    TSpedPreValidator m_validador;
};

QString Mensagem(const std::exception& e)
{
    // The text comes from Message() when the exception is an EFiscException; others fall back to
    // what(), read as UTF-8.
    const auto* f = dynamic_cast<const EFiscException*>(&e);
    return f ? f->Message() : QString::fromUtf8(e.what());
}

} // namespace

TGeracaoSped::TGeracaoSped(TDados& dados, TDadosSped& sped, ISpedFiscalTela* tela, const QString& titulo,
                           const QString& sucesso)
    : m_dados(dados), m_sped(sped), m_tela(tela), m_titulo(titulo), m_sucesso(sucesso)
{
    PastaSped = m_dados.PastaExe() + QStringLiteral("Sped");
    CriarPreValidacao = [](TDados& d, int empresa, int codSped) -> std::unique_ptr<ISpedPreValidacao> {
        return std::make_unique<TPreValidacaoSped>(d.Conexao(), codSped, empresa);
    };
}

TGeracaoSped::~TGeracaoSped() = default;

TGeracaoSped::TFimDaGeracao::~TFimDaGeracao()
{
    // Runs on a normal return and on an exception alike. A path that already closed the progress
    // before a dialog is harmless here, because FinalizarProgresso does nothing the second time.
    g.FinalizarProgresso();
    g.m_sped.LiberarGeracao();
}

void TGeracaoSped::OpcoesPadrao(TOpcoesSped& o) const
{
    // The clock is read once, so both ends of the period belong to the same month even around
    // midnight. On 10 February 2024 the period is 1 to 29 February.
    const QDate hoje = TAmbiente::Atual().Agora().date();
    o.Empresa = m_dados.Empresa(QStringLiteral("CODIGO")).toInt();
    o.Contador = 1;
    o.DtIni = QDate(hoje.year(), hoje.month(), 1);
    o.DtFim = QDate(hoje.year(), hoje.month(), hoje.daysInMonth());
}

QString TGeracaoSped::NomeArquivoSped(const QString& cnpj, const QString& sigla, const QDate& dtIni)
{
    if (!dtIni.isValid()) return QString();
    // The month has no leading zero: March 2025 ends the name in "_32025.txt", October 2025 in
    // "_102025.txt".
    return TDadosSped::Digitos(cnpj) + QLatin1Char('_') + sigla + QLatin1Char('_') + QString::number(dtIni.month()) +
           QString::number(dtIni.year()) + QStringLiteral(".txt");
}

std::optional<QString> TGeracaoSped::CnpjDaEmpresa(int empresa)
{
    QSqlQuery q = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT CNPJ FROM EMPRESA WHERE CODIGO = ?"), {empresa});
    // nullopt means that the company has no row; a row with a blank CNPJ still gives a value, an
    // empty string.
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

void TGeracaoSped::AbrirEscritor(TEscritorEFD& escritor, const TOpcoesSped& o, const QString& arquivo)
{
    escritor.DT_INI = o.DtIni;
    escritor.DT_FIN = o.DtFim;
    escritor.Path = PastaSped;
    escritor.Arquivo = arquivo;
    // Raised ahead of LerCadastros, so nothing is read for a run that has no file to write.
    if (escritor.Arquivo.isEmpty()) throw EFiscException(QStringLiteral("Empresa %1 não encontrada.").arg(o.Empresa));

    LerCadastros(o.Empresa, o.Contador, o.DtIni, o.DtFim);
}

void TGeracaoSped::GravarCabecalho(const TOpcoesSped& o, const QString& recibo)
{
    TRegistroSped r;
    // The row found by LerCadastros decides between update and insert. The code returned is kept,
    // so a second call in the same run would update that row instead of adding another.
    r.Existente = m_spedExistente;
    r.Empresa = o.Empresa;
    r.Contador = o.Contador;
    r.DtIni = o.DtIni;
    r.DtFim = o.DtFim;
    r.Substituto = o.Substituto;
    r.Recibo = recibo;
    r.SemMovimento = o.SemMovimento;
    m_spedExistente = GravarRegistroSped(r);
}

void TGeracaoSped::RegistrarRegime()
{
    const TSpedRegime regime = TSpedConfig::ObterRegimeComCRT(m_config, m_crt);
    RegistrarPasso(QStringLiteral("Regime detectado: ") + TSpedConfig::DescricaoRegime(regime));
    // ObterRegimeComCRT takes EMPRESA.CRT into account and ObterRegime looks at the settings
    // alone. When the two disagree the warning is logged as a step of its own, and the run carries
    // on.
    const TSpedRegime perfil = TSpedConfig::ObterRegime(m_config);
    if (perfil != regime)
        RegistrarPasso(QStringLiteral("AVISO: SPED_CONFIG diz \"") + TSpedConfig::DescricaoRegime(perfil) +
                       QStringLiteral("\" - cadastro desatualizado. EMPRESA.CRT prevaleceu."));
}

bool TGeracaoSped::ConferirContador()
{
    // LerCadastros leaves this record without fields both when no accountant was chosen and when
    // the chosen code has no row.
    if (!m_contador.isEmpty()) return true;
    FinalizarProgresso();
    TDialogo::Avisar(m_titulo, QStringLiteral("Selecione o contador da empresa (cadastro em Pessoas > Contador).\r"
                                              "O arquivo não foi gerado."));
    return false;
}

bool TGeracaoSped::RenovarRegistroAnterior(const QString& titulo, const QString& pergunta)
{
    // Asked before anything is cleared: No leaves the row and the staged rows as they are.
    if (m_spedExistente > 0 && !TDialogo::Confirmar(titulo, pergunta)) return false;
    try {
        // Called even when the period has no earlier row. ESpedEmUso alone becomes a warning here;
        // other failures go up to cxGerarClick.
        m_sped.ApagaRegistro();
    } catch (const ESpedEmUso& e) {
        FinalizarProgresso();
        TDialogo::Avisar(m_titulo, e.Message());
        return false;
    }
    return true;
}

void TGeracaoSped::ImportarDocumentos(const QDate& i, const QDate& f, int emp, const QString& tipoProduto)
{
    // Each step is logged before its import starts, so after a failure the last line of the log
    // names the import that broke. Units are staged ahead of the documents, whose items refer to
    // them by FK_UNIDADE.
    RegistrarPasso(QStringLiteral("Importando participantes..."));
    m_sped.ImportaParticipante(i, f, emp);
    RegistrarPasso(QStringLiteral("Importando unidades..."));
    m_sped.ImportaUNidade(i, f, emp);
    RegistrarPasso(QStringLiteral("Importando produtos..."));
    m_sped.ImportaProduto(i, f, emp, tipoProduto);
    RegistrarPasso(QStringLiteral("Importando notas de entrada (compras)..."));
    m_sped.ImportaEntradaCompra(i, f, emp);
    RegistrarPasso(QStringLiteral("Importando notas de entrada (NFe)..."));
    m_sped.ImportaEntradaNFe(i, f, emp);
    RegistrarPasso(QStringLiteral("Importando notas de saída (NFCe)..."));
    m_sped.ImportaSaidaNCFe(i, f, emp);
    RegistrarPasso(QStringLiteral("Importando notas de saída (NFe)..."));
    m_sped.ImportaSaidaNFe(i, f, emp);
}

int TGeracaoSped::CodSped() const
{
    return m_sped.CodSped;
}

void TGeracaoSped::IniciarProgresso(int total)
{
    // Call before the first RegistrarPasso of a run: it empties the previous log and sets the
    // total that limits the counter.
    m_memoLog.clear();
    m_passo = 0;
    m_total = total;
    m_progresso = true;
    if (m_tela) m_tela->IniciarProgresso(total);
}

void TGeracaoSped::RegistrarPasso(const QString& texto)
{
    // The counter stops at the total, because warnings are logged as steps too and can outnumber
    // the estimate: with a total of 11, a twelfth step still shows 11 of 11.
    if (m_passo < m_total) ++m_passo;
    const QString linha = TAmbiente::Atual().Agora().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("  ") + texto;
    m_memoLog << linha;
    m_sped.RegistraDiagnostico(texto);
    if (m_tela) m_tela->RegistrarPasso(texto, m_passo, m_total, linha);
}

void TGeracaoSped::FinalizarProgresso()
{
    // Makes repeated calls harmless: checks close the progress before their dialog, and
    // TFimDaGeracao closes it again on the way out.
    if (!m_progresso) return;
    m_progresso = false;
    m_passo = m_total;
    if (m_tela) m_tela->FinalizarProgresso();
}

void TGeracaoSped::ArquivoSalvo(const QString& caminho)
{
    m_arquivoGerado = caminho;
    m_gerado = true;
}

void TGeracaoSped::cxGerarClick()
{
    if (m_rodando) return;
    m_rodando = true;
    // Clears the running flag on each way out, the early return included. The flag stays set while
    // the final messages are open, so a click made meanwhile is ignored.
    struct Fim
    {
        bool& r;
        ~Fim() { r = false; }
    } fim{m_rodando};
    m_memoError.clear();
    m_gerado = false;
    m_arquivoGerado.clear();
    if (!m_sped.ArquivoDiagnostico.isEmpty()) QFile::remove(m_sped.ArquivoDiagnostico);
    try {
        // The check has shown its own message by then, so the click ends without a final one.
        if (!ConferirAntesDeGerar()) return;
        GeraSped();
    } catch (const std::exception& e) {
        m_memoError << QStringLiteral("Falha ao gerar SPED: ") + Mensagem(e);
    } catch (...) {
        m_memoError << QStringLiteral("Falha ao gerar SPED: erro desconhecido");
    }
    try {
        // Errors take priority over m_gerado: a failure raised after the file was saved is
        // reported as a failure. A run that stopped by itself, with neither error nor file, gets
        // no further message.
        if (!m_memoError.isEmpty()) {
            for (const QString& l : m_memoError) m_sped.RegistraDiagnostico(l);
            if (TDialogo::Confirmar(m_titulo, QStringLiteral("Sped está com erro!\rDeseja visualizar erro?")))
                TDialogo::Erro(m_titulo, m_memoError.join(QLatin1Char('\n')));
        } else if (m_gerado) {
            TDialogo::Informar(m_titulo, m_sucesso);
        }
    } catch (...) {
        // A message that could not be shown leaves the run's outcome as it is.
        m_sped.RegistraDiagnostico(QStringLiteral("mensagem final não exibida"));
    }
}

bool TGeracaoSped::PreValidar(int empresa)
{
    auto pergunta = [](const QString& primeira, const QString& msg) {
        return TDialogo::Confirmar(QStringLiteral("Pre-validacao SPED"), primeira + msg + QStringLiteral("\r\r") +
                                                                              QStringLiteral("Deseja gerar o SPED mesmo assim?"));
    };
    std::unique_ptr<ISpedPreValidacao> validador;
    try {
        if (CriarPreValidacao) validador = CriarPreValidacao(m_dados, empresa, m_sped.CodSped);
        // An empty CriarPreValidacao and one that returns nullptr both end in the question below,
        // the same as a factory that raises.
        if (!validador) throw EFiscException(QStringLiteral("validador não configurado"));
    } catch (const std::exception& e) {
        RegistrarPasso(QStringLiteral("Pre-validacao indisponivel: ") + Mensagem(e));
        return pergunta(QStringLiteral("Nao foi possivel rodar a pre-validacao:\r"), Mensagem(e));
    }
    TInconsistencias pendencias;
    try {
        pendencias = validador->Validar();
    } catch (const std::exception& e) {
        RegistrarPasso(QStringLiteral("Pre-validacao falhou: ") + Mensagem(e));
        return pergunta(QStringLiteral("Pre-validacao falhou:\r"), Mensagem(e));
    }
    if (pendencias.isEmpty()) return true;
    const int n = int(pendencias.size());
    RegistrarPasso(QStringLiteral("Pre-validacao: %1 pendencia(s) detectada(s).").arg(n));
    const QString texto = TSpedPreValidator::TextoPendencias(TSpedPreValidator::AgruparPorSeveridade(pendencias));
    // With no screen to show the findings the answer is No, so they stop the run.
    return m_tela ? m_tela->MostrarPendencias(n, texto) : false;
}

void TGeracaoSped::LerCadastros(int empresa, int contador, const QDate& dtIni, const QDate& dtFim)
{
    QSqlQuery e = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT * FROM EMPRESA WHERE CODIGO = ?"), {empresa});
    // A company that is not found leaves an empty record, and its CRT then reads as 0.
    m_empresa = e.next() ? e.record() : QSqlRecord();
    m_crt = m_empresa.value(QStringLiteral("CRT")).toInt();

    m_contador = QSqlRecord();
    if (contador > 0) {
        QSqlQuery q = ConsultaSped(m_dados.Conexao(), QStringLiteral("SELECT * FROM CONTADOR WHERE CODIGO = ?"), {contador});
        if (q.next()) m_contador = q.record();
    }

    m_spedExistente = RegistroSpedExistente(empresa, dtIni, dtFim);
    m_sped.AbreConfiguracao(empresa);
    m_config = m_sped.Configuracao();
}

int TGeracaoSped::RegistroSpedExistente(int empresa, const QDate& dtIni, const QDate& dtFim)
{
    // Both dates must match exactly. Should there be several rows, the lowest code is taken, so
    // repeated runs settle on the same one.
    QSqlQuery s = ConsultaSped(m_dados.Conexao(),
                               QStringLiteral("SELECT FIRST 1 CODIGO FROM SPED WHERE FK_EMPRESA = ? AND DATA_INI = ? AND "
                                              "DATA_FIM = ? ORDER BY CODIGO"),
                               {empresa, dtIni, dtFim});
    return s.next() ? s.value(0).toInt() : 0;
}

int TGeracaoSped::GravarRegistroSped(const TRegistroSped& r)
{
    const QString remessa = r.Substituto ? QStringLiteral("S") : QStringLiteral("O");
    const QString semMov = r.SemMovimento ? QStringLiteral("F") : QStringLiteral("T");
    const QDate hoje = TAmbiente::Atual().Agora().date();
    TransacaoDados t(m_dados.Conexao());
    QSqlQuery q(m_dados.Conexao());
    // An update leaves RECIBO, FK_USUARIO and the period as first stored. A new row takes its code
    // from Numerador, and its receipt is NULL unless the file is a substitute with a receipt that
    // is not blank.
    int codigo = r.Existente;
    if (codigo > 0) {
        q.prepare(QStringLiteral("UPDATE SPED SET FK_CONTADOR = ?, DTEMISSAO = ?, REMESSA = ?, SEMMOVIMENTO = ? WHERE CODIGO = ?"));
        for (const QVariant& v : {QVariant(r.Contador), QVariant(hoje), QVariant(remessa), QVariant(semMov), QVariant(codigo)})
            q.addBindValue(v);
    } else {
        codigo = m_dados.Numerador(QStringLiteral("SPED"), QStringLiteral("CODIGO"), QStringLiteral("N"), QString(), {});
        q.prepare(QStringLiteral("INSERT INTO SPED (CODIGO, DATA_INI, DATA_FIM, FK_EMPRESA, FK_CONTADOR, FK_USUARIO, REMESSA, "
                                 "RECIBO, SEMMOVIMENTO, DTEMISSAO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QVariant recibo = r.Substituto && !r.Recibo.trimmed().isEmpty() ? QVariant(r.Recibo.trimmed())
                                                                               : QVariant(QMetaType(QMetaType::QString));
        for (const QVariant& v : {QVariant(codigo), QVariant(r.DtIni), QVariant(r.DtFim), QVariant(r.Empresa), QVariant(r.Contador),
                                  QVariant(m_dados.idUsuario), QVariant(remessa), recibo, QVariant(semMov), QVariant(hoje)})
            q.addBindValue(v);
    }
    if (!q.exec()) throw ErroBanco(q.lastError(), q.lastQuery());
    t.Confirma();
    // Set after the commit, so the run code does not change when the statement or the commit
    // raises.
    m_sped.CodSped = codigo;
    return codigo;
}
