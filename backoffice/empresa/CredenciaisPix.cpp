#include "backoffice/empresa/CredenciaisPix.h"

#include "common/cripto/Crypt.h"
#include "common/dados/Dados.h"
#include "common/db/TransacaoDados.h"
#include "payments/pix/dados/DmPix.h"

#include <QSqlQuery>

namespace empresa {

namespace {

QString DicaPsp(int codigo)
{
    switch (codigo) {
    case 0:
        return QStringLiteral("Banco do Brasil: Client ID, Client Secret e Application Key do portal "
                              "https://developers.bb.com.br. Informar certificado (PFX ou PEM) habilita a API v2 "
                              "(mTLS).");
    case 1:
        return QStringLiteral("GerenciaNet/Efi: informe Client ID, Client Secret e o certificado .p12/.pfx gerado no "
                              "painel da Efi (API Pix). Senha do PFX somente se o arquivo tiver senha.");
    case 2:
        return QStringLiteral("Santander: informe Client ID (Consumer Key), Client Secret (Consumer Secret) e o "
                              "certificado emitido no portal do Santander (PFX ou PEM + chave privada).");
    case 3:
        return QStringLiteral("Sicoob: informe Client ID e o certificado digital (PFX ou PEM + chave privada). Em "
                              "homologacao pode ser usado o Access Token (token sandbox).");
    case 4:
        return QStringLiteral(
            "Bradesco: informe Client ID, Client Secret e o certificado digital (PFX ou PEM + chave privada).");
    case 5:
        return QStringLiteral("PIX Estatico: informe apenas a Chave PIX da conta recebedora. O QR Code e fixo e a "
                              "confirmacao do recebimento e feita manualmente pelo operador no caixa.");
    case 6:
        return QStringLiteral("Mercado Pago: informe o Access Token de PRODUCAO da conta (Suas integracoes > "
                              "Credenciais). A Chave PIX e opcional. ATENCAO: o Mercado Pago so gera PIX em Producao - "
                              "em homologacao/teste a cobranca nao e criada. Mantenha o Ambiente como \"Producao\".");
    case 7:
        return QStringLiteral("Itau: Client ID, Client Secret e certificado digital (PFX ou PEM + chave privada) do "
                              "portal do desenvolvedor Itau.");
    case 8:
        return QStringLiteral(
            "Sicredi: Client ID, Client Secret e certificado digital emitidos no portal de APIs do Sicredi.");
    case 9:
        return QStringLiteral(
            "Banco Inter: Client ID, Client Secret e certificado (.crt/.key) gerados no Internet Banking (Aplicacoes).");
    case 10:
        return QStringLiteral("C6 Bank: Client ID, Client Secret e certificado digital (mTLS obrigatorio).");
    case 11:
        return QStringLiteral(
            "Banrisul: Client ID, Client Secret e certificado digital conforme portal de APIs do Banrisul.");
    case 12:
        return QStringLiteral(
            "Ailos: Client ID, Client Secret e certificado digital do portal de desenvolvedores Ailos.");
    case 13:
        return QStringLiteral("PagSeguro (PagBank): Client ID e Client Secret (OAuth2). Token Pay e opcional. "
                              "Certificado se exigido.");
    case 14:
        return QStringLiteral(
            "Cielo: Client ID e Client Secret da API Pix Cielo. Certificado se exigido pelo ambiente.");
    case 15:
        return QStringLiteral(
            "Shipay: Client ID, Secret Key e Access Key do painel Shipay. Nao utiliza chave PIX nem certificado.");
    default:
        return QStringLiteral("Preencha as credenciais fornecidas pelo PSP. Campos nao utilizados pelo PSP podem "
                              "ficar em branco.");
    }
}

QString Claro(const QVariant& v)
{
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return {};
    return TDados::Crypt(QStringLiteral("D"), s).trimmed();
}

// A secret's stored form: protected; empty stays empty (a failure to protect is raised).
QVariant Protegido(const QString& claro)
{
    const QString s = claro.trimmed();
    if (s.isEmpty()) return QString();
    return TDados::Crypt(QStringLiteral("C"), s);
}

} // namespace

TLayoutPsp LayoutPsp(int codigo)
{
    TLayoutPsp l;
    l.dica = DicaPsp(codigo);
    if (codigo != 6 && codigo != 15)
        l.dica += QStringLiteral("\r\nA Chave PIX e a chave cadastrada na conta recebedora.");
    if (codigo == 2) {
        l.rotuloClientId = QStringLiteral("Client ID (Consumer Key):");
        l.rotuloClientSecret = QStringLiteral("Client Secret (Consumer Secret):");
    } else if (codigo == 3) {
        l.rotuloAccessToken = QStringLiteral("Access Token (somente sandbox):");
    } else if (codigo == 13) {
        l.rotuloAccessToken = QStringLiteral("Token Pay (opcional):");
    } else if (codigo == 15) {
        l.rotuloClientSecret = QStringLiteral("Secret Key:");
        l.rotuloAccessToken = QStringLiteral("Access Key:");
    }
    l.chavePix = codigo != 15;
    l.clientId = l.clientSecret = codigo != 5 && codigo != 6;
    l.accessToken = codigo == 3 || codigo == 6 || codigo == 13 || codigo == 15;
    l.developerKey = codigo == 0;
    l.certificados = codigo != 5 && codigo != 6 && codigo != 15;
    l.expiracao = codigo != 5;
    return l;
}

TCredenciaisPix::TCredenciaisPix(TDados& dados) : m_dados(dados) {}

TCredenciaisPsp TCredenciaisPix::Ler(int codigo)
{
    TCredenciaisPsp c;
    QSqlQuery q = m_dados.Executa(
        QStringLiteral("SELECT CHAVE_PIX, CLIENT_ID, CLIENT_SECRET, ACCESS_TOKEN, DEVELOPER_KEY, ARQ_CERTIFICADO, "
                       "ARQ_CHAVE_PRIVADA, ARQ_PFX, SENHA_PFX, EXPIRACAO_SEG FROM PIX_PSP_CONFIG WHERE CODIGO = ?"),
        {codigo});
    if (!q.next()) return c;
    c.chavePix = q.value(0).toString().trimmed();
    c.clientId = q.value(1).toString().trimmed();
    c.clientSecret = Claro(q.value(2));
    c.accessToken = Claro(q.value(3));
    c.developerKey = Claro(q.value(4));
    c.arqCertificado = q.value(5).toString().trimmed();
    c.arqChavePrivada = q.value(6).toString().trimmed();
    c.arqPfx = q.value(7).toString().trimmed();
    c.senhaPfx = Claro(q.value(8));
    c.expiracao = q.value(9).isNull() ? QStringLiteral("3600") : q.value(9).toString();
    return c;
}

void TCredenciaisPix::Gravar(int codigo, const TCredenciaisPsp& c)
{
    bool ok = false;
    int expiracao = c.expiracao.trimmed().toInt(&ok);
    if (!ok) expiracao = 3600;
    // The secrets are protected before anything is written: a failure leaves the row as it was.
    const QVariant segredo = Protegido(c.clientSecret), token = Protegido(c.accessToken),
                   chave = Protegido(c.developerKey), senha = Protegido(c.senhaPfx);
    TransacaoDados t(m_dados.Conexao());
    m_dados.Executa(QStringLiteral("UPDATE OR INSERT INTO PIX_PSP_CONFIG (CODIGO, DESCRICAO, CHAVE_PIX, CLIENT_ID, "
                                   "CLIENT_SECRET, ACCESS_TOKEN, DEVELOPER_KEY, ARQ_PFX, SENHA_PFX, ARQ_CERTIFICADO, "
                                   "ARQ_CHAVE_PRIVADA, EXPIRACAO_SEG) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                                   "MATCHING (CODIGO)"),
                    {codigo, TDmPix::NomePSP(codigo).left(40), c.chavePix.trimmed(), c.clientId.trimmed(), segredo,
                     token, chave, c.arqPfx.trimmed(), senha, c.arqCertificado.trimmed(), c.arqChavePrivada.trimmed(),
                     expiracao});
    if (codigo == 5) m_dados.Executa(QStringLiteral("UPDATE EMPRESA SET CHAVE_PIX = ?"), {c.chavePix.trimmed()});
    t.Confirma();
}

bool TCredenciaisPix::Testar(int codigo, const TCredenciaisPsp& c, QString& mensagem)
{
    Gravar(codigo, c);
    mensagem.clear();
    return DmPix().ConfiguracaoValida(codigo, mensagem);
}

} // namespace empresa
