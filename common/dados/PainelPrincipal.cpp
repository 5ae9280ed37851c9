#include "common/dados/PainelPrincipal.h"

#include "common/base/Falhas.h"
#include "common/base/LogOperacao.h"
#include "common/dados/Dados.h"

namespace {
const QString kModulo = QStringLiteral("Principal");
}

TPainelPrincipal::TPainelPrincipal(TDados& dados) : m_dados(dados) {}

bool TPainelPrincipal::ExisteEmpresa() const
{
    return m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")).toInt() > 0;
}

bool TPainelPrincipal::ExisteUsuario() const
{
    return m_dados.Valor(QStringLiteral("SELECT COUNT(*) FROM USUARIOS")).toInt() > 0;
}

TPainelPrincipal::TCabecalho TPainelPrincipal::Cabecalho(const QString& produto) const
{
    TCabecalho c;
    c.fantasia = m_dados.Empresa(QStringLiteral("FANTASIA")).toString();
    const QString titulo = m_dados.Parametro(QStringLiteral("TITULO_SISTEMA")).toString().trimmed();
    if (!titulo.isEmpty())
        c.titulo = titulo + QStringLiteral(" | ") + m_dados.Parametro(QStringLiteral("SUB_TITULO_SISTEMA")).toString() +
                   QStringLiteral(" | ") + m_dados.Empresa(QStringLiteral("RAZAO")).toString();
    else
        c.titulo = produto + QStringLiteral(" | ") + c.fantasia;
    try {
        c.certificado = m_dados
                            .Valor(QStringLiteral("SELECT VERSAO_BROWSER FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"),
                                   {m_dados.Empresa(QStringLiteral("CODIGO"))})
                            .toString();
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("versao do certificado"));
    }
    return c;
}

QString TPainelPrincipal::TextoInternet(bool on)
{
    return on ? QStringLiteral("Internet ON") : QStringLiteral("Internet OFF");
}

QString TPainelPrincipal::TextoCertificado(const QString& versao)
{
    return QStringLiteral("Certificado : ") + versao;
}

QString TPainelPrincipal::TextoUsuario() const
{
    return QStringLiteral("Usuário: ") + m_dados.vUsuario;
}

QString TPainelPrincipal::TextoEmpresa() const
{
    return QStringLiteral("Empresa: ") + m_dados.Empresa(QStringLiteral("RAZAO")).toString();
}

QString TPainelPrincipal::TipoAplicativo() const
{
    return m_dados
        .Valor(QStringLiteral("SELECT TIPO_APLICATIVO FROM VENDAS_PARAMETROS WHERE EMPRESA = ?"), {m_dados.idEmpresa})
        .toString()
        .trimmed();
}

QString TPainelPrincipal::TelaNFCe() const
{
    QString tipo;
    try {
        tipo = TipoAplicativo();
    } catch (...) {
        IgnorarFalha(kModulo, QStringLiteral("tipo do aplicativo"));
    }
    return EhSat(tipo) ? QStringLiteral("TfrmSat") : QStringLiteral("TfrmNFCe");
}

bool TPainelPrincipal::CaixaDoUsuarioAberto() const
{
    const QVariant v = m_dados.Valor(QStringLiteral("SELECT FIRST 1 ID_USUARIO FROM CONTAS WHERE SITUACAO = 'A'"));
    return v.isValid() && !v.isNull() && v.toInt() == m_dados.idUsuario;
}

QString TPainelPrincipal::AvisoAoAbrirVenda() const
{
    bool temOffline = false;
    try {
        temOffline = m_dados
                         .Valor(QStringLiteral("SELECT FIRST 1 NUMERO FROM NFCE_MASTER WHERE SITUACAO = 'O' "
                                               "AND DATA_EMISSAO < CURRENT_DATE"))
                         .isValid();
    } catch (const std::exception& e) {
        TLog::Aviso(kModulo, QStringLiteral("NFC-e offline"), QString::fromUtf8(e.what()));
    }
    m_dados.AbreTerminalRow();
    if (m_dados.Terminal(QStringLiteral("EH_CAIXA")).toString().trimmed() == QLatin1String("S") && temOffline)
        return QStringLiteral("Existem NFC-e OFFline emitidos em data anterior!\r\n"
                              "Segundo normativa: É necessário transmiti-los em no máximo 24 horas após emissão.");
    return {};
}

void TPainelPrincipal::GravarImagemAbertura(const QString& arquivo)
{
    try {
        m_dados.Executa(QStringLiteral("UPDATE CONFIG SET TELA_ABERTURA = ?"), {arquivo});
        m_dados.Commit();
    } catch (...) {
        m_dados.Rollback();
        throw;
    }
}
