#include "backoffice/config/Configuracoes.h"

#include "backoffice/forcavenda/DadosWeb.h"

#include "common/base/FiscException.h"
#include "common/base/LogOperacao.h"
#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/dados/RegrasLinha.h"
#include "fiscal/nfe/services/NFeWebServices.h"
#include "pos/nfce/dados/DmNFe.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace config {

namespace {
bool vazio(TConjuntoDados& c, const char* coluna)
{
    return c.Texto(QString::fromLatin1(coluna)).isEmpty();
}
QString sim(const QString& v)
{
    return v.trimmed().toUpper();
}
} // namespace

TConfiguracoesFiscais::TConfiguracoesFiscais(TDados& dados)
    : m_dados(dados), m_config(std::make_unique<TConjuntoDados>(dados, QStringLiteral("qryConfig"))),
      m_sped(std::make_unique<TConjuntoDados>(dados, QStringLiteral("qrySped_Config"))),
      m_parametro(std::make_unique<TConjuntoDados>(dados, QStringLiteral("qryParametro")))
{}

TConfiguracoesFiscais::~TConfiguracoesFiscais() = default;

QString TConfiguracoesFiscais::UF() const
{
    return m_dados.Empresa(QStringLiteral("UF")).toString().trimmed().toUpper();
}

void TConfiguracoesFiscais::Abrir()
{
    const int empresa = m_dados.idEmpresa;
    if (m_config->Localizar({empresa}))
        m_config->Editar();
    else
        m_config->Inserir();
    if (m_sped->Localizar({empresa}))
        m_sped->Editar();
    else
        m_sped->Inserir();
    const QVariant codigo = m_dados.Valor(QStringLiteral("SELECT FIRST 1 CODIGO FROM CONFIG ORDER BY CODIGO"));
    if (codigo.isValid() && m_parametro->Localizar({codigo})) {
        m_parametro->Editar();
    } else {
        m_parametro->Inserir();
        m_parametro->Define(QStringLiteral("CODIGO"), 1);
        m_parametro->Define(QStringLiteral("VERSAO"), QStringLiteral("500"));
    }

    // CT-e defaults, each only where empty.
    TConjuntoDados& c = *m_config;
    if (vazio(c, "CTE_SERIE")) c.Define(QStringLiteral("CTE_SERIE"), QStringLiteral("1"));
    if (vazio(c, "VERSAO_CTE")) c.Define(QStringLiteral("VERSAO_CTE"), 1);
    const QString exe = m_dados.PastaExe();
    const std::pair<const char*, const char*> pastas[] = {
        {"PATH_ENVIADAS_CTE", "CTe/Enviadas"}, {"PATH_CCE_CTE", "CTe/CCe"}, {"PATH_EVENTO_CTE", "CTe/Eventos"},
        {"PATH_INU_CTE", "CTe/Inutilizacao"},  {"PATH_PDF_CTE", "CTe/PDF"}, {"PATH_SCHEMA_CTE", "Schemas/CTe"},
    };
    for (const auto& [coluna, pasta] : pastas)
        if (vazio(c, coluna)) c.Define(QString::fromLatin1(coluna), exe + QString::fromLatin1(pasta));
    // E-mail.
    for (const char* coluna : {"EMAILHOST", "EMAILPORTA", "EMAILUSER", "EMAILSENHA"})
        if (c.Nulo(QString::fromLatin1(coluna))) c.Define(QString::fromLatin1(coluna), QString());
    if (vazio(c, "EMAILTLS")) c.Define(QStringLiteral("EMAILTLS"), QStringLiteral("S"));
    if (vazio(c, "EMAILSSL")) c.Define(QStringLiteral("EMAILSSL"), QStringLiteral("N"));
    // The SAT layout version is written with a point ("0,08" of older rows becomes "0.08").
    const QString cfe = c.Texto(QStringLiteral("CFE_VERSAO"));
    if (cfe.contains(QLatin1Char(',')))
        c.Define(QStringLiteral("CFE_VERSAO"), QString(cfe).replace(QLatin1Char(','), QLatin1Char('.')));
    m_dados.CriaPastas();
}

TCsc TConfiguracoesFiscais::ValidarCSC(const QString& idToken, const QString& token)
{
    const QString id = idToken.trimmed(), csc = token.trimmed();
    if (id.isEmpty() && csc.isEmpty()) return TCsc::Aceito;
    for (const QChar ch : id)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return TCsc::IdNaoNumerico;
    if (id.size() > 6) return TCsc::IdLongo;
    if (!csc.isEmpty() && csc.size() < 16) return TCsc::TokenCurto;
    return TCsc::Aceito;
}

QString TConfiguracoesFiscais::MensagemCSC(TCsc r, int tamanhoToken)
{
    switch (r) {
    case TCsc::IdNaoNumerico:
        return QStringLiteral(
            "O campo \"IdToken/IdCSC\" leva SO o numero do CSC (1, 2, ...), como aparece no portal da SEFAZ.\r\n\r\n"
            "A chave de 32 ou 36 caracteres vai no campo de baixo, \"Token/CSC\".\r\n\r\n"
            "Gravando deste jeito, a NFC-e volta com a rejeicao 462 - identificador do CSC nao cadastrado na SEFAZ.");
    case TCsc::IdLongo:
        return QStringLiteral("O \"IdToken/IdCSC\" tem no maximo 6 digitos.");
    case TCsc::TokenCurto:
        return QStringLiteral(
                   "O \"Token/CSC\" tem apenas %1 caracteres. A chave gerada pela SEFAZ costuma ter 32 ou 36."
                   "\r\n\r\nConfira se ela nao foi cortada na hora de colar. Deseja gravar assim mesmo?")
            .arg(tamanhoToken);
    case TCsc::Aceito:
        break;
    }
    return {};
}

TSegurancaEmail TConfiguracoesFiscais::SegurancaDe(const QString& ssl, const QString& tls, const QString& porta)
{
    const bool s = sim(ssl) == QLatin1String("S"), t = sim(tls) == QLatin1String("S");
    if (s && t)
        return TEmailSMTP::ModoDaPorta(porta) == TModoSMTP::msSSL ? TSegurancaEmail::SslTls : TSegurancaEmail::StartTls;
    if (s) return TSegurancaEmail::SslTls;
    if (t) return TSegurancaEmail::StartTls;
    return TSegurancaEmail::Nenhuma;
}

std::pair<QString, QString> TConfiguracoesFiscais::FlagsDe(TSegurancaEmail s)
{
    switch (s) {
    case TSegurancaEmail::SslTls:
        return {QStringLiteral("S"), QStringLiteral("N")};
    case TSegurancaEmail::StartTls:
        return {QStringLiteral("N"), QStringLiteral("S")};
    case TSegurancaEmail::Nenhuma:
        break;
    }
    return {QStringLiteral("N"), QStringLiteral("N")};
}

const QStringList& TConfiguracoesFiscais::ItensSeguranca()
{
    static const QStringList itens{QStringLiteral("Nenhuma (sem criptografia)"),
                                   QStringLiteral("SSL/TLS na conexão (porta 465)"),
                                   QStringLiteral("STARTTLS (porta 587)")};
    return itens;
}

QString TConfiguracoesFiscais::DicaEmail(TSegurancaEmail s, const QString& porta, bool* alerta)
{
    const QString p = porta.trimmed();
    bool a = false;
    QString t;
    if (s == TSegurancaEmail::Nenhuma) {
        t = QStringLiteral("Sem criptografia: apenas servidor interno.");
    } else if (s == TSegurancaEmail::SslTls && p != QLatin1String("465")) {
        t = QStringLiteral("Atenção: SSL/TLS na conexão costuma ser a porta 465.");
        a = true;
    } else if (s == TSegurancaEmail::StartTls && p == QLatin1String("465")) {
        t = QStringLiteral("Atenção: a porta 465 não usa STARTTLS. Use 587.");
        a = true;
    } else if (s == TSegurancaEmail::SslTls) {
        t = QStringLiteral("Exemplo: smtp.gmail.com, porta 465, SSL/TLS.");
    } else {
        t = QStringLiteral("Exemplo: smtp.gmail.com, porta 587, STARTTLS.");
    }
    if (alerta) *alerta = a;
    return t;
}

TConfigSMTP TConfiguracoesFiscais::ConfigSmtp(const QString& host, const QString& porta, const QString& usuario,
                                              const QString& senhaClara, TSegurancaEmail s)
{
    TConfigSMTP c;
    c.Host = host.trimmed();
    c.Porta = porta.trimmed();
    c.Usuario = usuario.trimmed().toLower();
    c.Senha = senhaClara;
    c.Modo = s == TSegurancaEmail::SslTls     ? TModoSMTP::msSSL
             : s == TSegurancaEmail::StartTls ? TModoSMTP::msSTARTTLS
                                              : TModoSMTP::msNenhum;
    return c;
}

void TConfiguracoesFiscais::AplicarRegime(const QString& regime)
{
    TConjuntoDados& s = *m_sped;
    if (!s.EmEdicao()) return;
    const QString r = regime.trimmed().toUpper();
    if (r == QLatin1String("R") || r == QLatin1String("LUCRO REAL")) {
        s.Define(QStringLiteral("COD_INC_TRIB"), QStringLiteral("1"));
        s.Define(QStringLiteral("IND_APRO_CRED"), QStringLiteral("1"));
        s.Define(QStringLiteral("COD_TIPO_CONT"), QStringLiteral("1"));
        s.Define(QStringLiteral("IND_REG_CUM"), QStringLiteral("9"));
    } else if (r == QLatin1String("P") || r == QLatin1String("LUCRO PRESUMIDO")) {
        s.Define(QStringLiteral("COD_INC_TRIB"), QStringLiteral("2"));
        s.Define(QStringLiteral("IND_APRO_CRED"), QString());
        s.Define(QStringLiteral("COD_TIPO_CONT"), QStringLiteral("1"));
        s.Define(QStringLiteral("IND_REG_CUM"), QStringLiteral("2"));
    }
}

TConexaoApp TConfiguracoesFiscais::CarregarConexao()
{
    TConexaoApp c;
    TConjuntoDados& p = *m_parametro;
    c.servidor = p.Texto(QStringLiteral("SERVIDOR_APP"));
    c.atualizacao = p.Texto(QStringLiteral("FTP_SERVIDOR"));
    try {
        c.usuario = TDados::Crypt(QStringLiteral("D"), p.Texto(QStringLiteral("USUARIO_APP")));
        c.senha = TDados::Crypt(QStringLiteral("D"), p.Texto(QStringLiteral("SENHA_APP")));
        c.database = TDados::Crypt(QStringLiteral("D"), p.Texto(QStringLiteral("DATABASE_APP")));
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Configuracoes"), QStringLiteral("credenciais do aplicativo ilegíveis"),
                    QString::fromUtf8(e.what()));
        c.usuario.clear();
        c.senha.clear();
        c.database.clear();
    }
    return c;
}

bool TConfiguracoesFiscais::TestarConexaoApp(const TConexaoApp& app, QString* erro)
{
    if (app.database.trimmed().isEmpty() && app.usuario.trimmed().isEmpty() && app.senha.isEmpty()) return false;
    // The same connection the sales-force screens open ("host" or "host:port").
    TConfigApp c;
    c.usuario = app.usuario.trimmed();
    c.senha = app.senha;
    c.database = app.database.trimmed();
    if (!c.DefinirServidor(app.servidor)) c.porta = 0;
    TDadosWeb web;
    web.Configurar(c);
    try {
        return web.Reconectar();
    } catch (const EDadosWeb& e) {
        if (erro) *erro = e.Message();
        return false;
    }
}

std::pair<int, int> TConfiguracoesFiscais::LerLayoutBalanca()
{
    std::pair<int, int> r{8, 5};
    try {
        QSqlQuery q =
            m_dados.Executa(QStringLiteral("SELECT FIRST 1 BAL_POS_VALOR, BAL_TAM_VALOR FROM VENDAS_PARAMETROS"));
        if (q.next()) {
            if (q.value(0).toInt() > 0) r.first = q.value(0).toInt();
            if (q.value(1).toInt() > 0) r.second = q.value(1).toInt();
        }
    } catch (const std::exception& e) {
        TLog::Aviso(QStringLiteral("Configuracoes"), QStringLiteral("layout da balança ilegível"),
                    QString::fromUtf8(e.what()));
    }
    return r;
}

int TConfiguracoesFiscais::NumeroOu(const QString& texto, int padrao)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : padrao;
}

bool TConfiguracoesFiscais::LayoutBalancaValido(int p, int t)
{
    return p >= 1 && p <= 13 && t >= 1 && t <= 13 && p + t - 1 <= 13;
}

QString TConfiguracoesFiscais::MensagemLayoutInvalido(int p, int t)
{
    return QStringLiteral("Layout da etiqueta de balanca invalido: posicao (%1) e tamanho (%2) do valor nao cabem no "
                          "EAN-13 de 13 digitos. Layout NAO alterado (o restante da configuracao foi gravado).")
        .arg(p)
        .arg(t);
}

int TConfiguracoesFiscais::ModeloBalanca(bool preco, int atual)
{
    if (preco) return 3;
    return (atual == 1 || atual == 2 || atual == 4) ? atual : 1;
}

void TConfiguracoesFiscais::Gravar(bool precoTotal, TSegurancaEmail seguranca, const TConexaoApp& app,
                                   const QString& posicaoBalanca, const QString& tamanhoBalanca, QString* avisoBalanca)
{
    // The app credentials are protected first: when that fails nothing is written.
    QString usuario, senha, database;
    try {
        usuario = TDados::Crypt(QStringLiteral("C"), app.usuario);
        senha = TDados::Crypt(QStringLiteral("C"), app.senha);
        database = TDados::Crypt(QStringLiteral("C"), app.database);
    } catch (const std::exception& e) {
        throw EFiscException(
            QStringLiteral("Não foi possível proteger as credenciais do aplicativo Força de Vendas (%1). "
                           "Nada foi gravado.")
                .arg(QString::fromUtf8(e.what())));
    }
    TConjuntoDados& c = *m_config;
    if (c.EmEdicao())
        c.Define(QStringLiteral("MODELO_BALANCA"),
                 ModeloBalanca(precoTotal, c.Campo(QStringLiteral("MODELO_BALANCA")).toInt()));
    if (c.EmEdicao()) {
        const auto [ssl, tls] = FlagsDe(seguranca);
        c.Define(QStringLiteral("EMAILSSL"), ssl);
        c.Define(QStringLiteral("EMAILTLS"), tls);
    }
    if (c.EmEdicao()) c.Postar();
    TConjuntoDados& p = *m_parametro;
    if (!p.EmEdicao()) p.Editar();
    p.Define(QStringLiteral("SERVIDOR_APP"), app.servidor);
    p.Define(QStringLiteral("FTP_SERVIDOR"), app.atualizacao);
    p.Define(QStringLiteral("USUARIO_APP"), usuario);
    p.Define(QStringLiteral("SENHA_APP"), senha);
    p.Define(QStringLiteral("DATABASE_APP"), database);
    p.Postar();
    if (m_sped->EmEdicao()) m_sped->Postar();

    const int pos = NumeroOu(posicaoBalanca, 8), tam = NumeroOu(tamanhoBalanca, 5);
    if (!LayoutBalancaValido(pos, tam)) {
        if (avisoBalanca) *avisoBalanca = MensagemLayoutInvalido(pos, tam);
    } else {
        try {
            m_dados.Executa(QStringLiteral("UPDATE VENDAS_PARAMETROS SET BAL_POS_VALOR = ?, BAL_TAM_VALOR = ?"),
                            {pos, tam});
        } catch (const std::exception& e) {
            if (avisoBalanca)
                *avisoBalanca = QStringLiteral("Nao foi possivel gravar o layout da etiqueta (a atualizacao do banco "
                                               "rodou?): ") +
                                QString::fromUtf8(e.what());
        }
    }
    m_dados.Commit();
}

void TConfiguracoesFiscais::PostarEReabrir()
{
    if (m_config->EmEdicao()) m_config->Postar();
    m_dados.Commit();
    m_config->Localizar({m_dados.idEmpresa});
}

QDate TConfiguracoesFiscais::ValidadeCertificado(const TPreparo& preparar)
{
    PostarEReabrir();
    TdmNFe dm(nullptr, &m_dados);
    dm.ConfiguraNFe(QStringLiteral("NFCe"));
    if (preparar) preparar(dm.FiscNFe);
    dm.FiscNFe.SSL().CarregarCertificado();
    const QDate validade = dm.FiscNFe.SSL().CertDataVenc().date();
    m_config->Editar();
    m_config->Define(QStringLiteral("VERSAO_BROWSER"), validade.toString(QStringLiteral("dd/MM/yyyy")));
    m_config->Postar();
    m_dados.Commit();
    m_config->Editar();
    return validade;
}

TStatusSefaz TConfiguracoesFiscais::StatusServico(const TPreparo& preparar)
{
    PostarEReabrir();
    TdmNFe dm(nullptr, &m_dados);
    dm.ConfiguraNFe(QStringLiteral("NFCe"));
    if (preparar) preparar(dm.FiscNFe);
    m_config->Editar();
    TNFeStatusServico& s = dm.FiscNFe.WebServices().StatusServico();
    s.Executar();
    TStatusSefaz r;
    r.cStat = s.cStat();
    r.xMotivo = s.xMotivo();
    r.verAplic = s.verAplic();
    r.cUF = QString::number(s.cUF());
    r.xObs = s.xObs();
    r.dhRecbto = s.dhRecbto();
    r.ambiente =
        s.tpAmb() == TFiscTipoAmbiente::taProducao ? QStringLiteral("Produção") : QStringLiteral("Homologação");
    return r;
}

} // namespace config
