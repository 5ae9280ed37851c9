/*
 * Keeps the settings of the SAT component, builds the folders of its document files and turns the
 * device's texts into typed values. The folder settings lean on the owning component for the
 * issuer's CNPJ, the model prefix, the clock and the path hook. An answer is split at the bar and
 * its leading fields read into numbers and messages. The conversions raise nothing on bad text:
 * they fall back to 0, a default enumerator or the zero date-time.
 */
#include "fiscal/sat/FiscSATConfig.h"

#include "common/base/FiscTexto.h"
#include "fiscal/engine/FiscCampo.h"
#include "fiscal/sat/FiscSAT.h"

#include <QCoreApplication>
#include <QDir>

// ---- identity ------------------------------------------------------------------------------

TFiscSATConfig::TFiscSATConfig(TFiscSAT& dono) : m_dono(dono)
{
    Clear();
}

// The constructor runs this too, so it writes only its own fields and does not touch m_dono.
// SetXmlSignLib is the call that passes the signature library on to the owner's SSL object.
void TFiscSATConfig::Clear()
{
    infCFe_versaoDadosEnt = 0.07;
    ide_CNPJ.clear();
    ide_numeroCaixa = 0;
    ide_tpAmb = TFiscTipoAmbiente::taHomologacao;
    emit_CNPJ.clear();
    emit_IE.clear();
    emit_IM.clear();
    emit_cRegTrib = TRegTrib::RTSimplesNacional;
    emit_cRegTribISSQN = TRegTribISSQN::RTISSMicroempresaMunicipal;
    emit_indRatISSQN = TindRatISSQN::irSim;
    PaginaDeCodigo = 0;
    ArqSchema.clear();
    m_xmlSignLib = xsNone;
}

// Turning UTF-8 off resets the page only if it was 65001: with 1252 set, false leaves 1252, while
// true replaces it with 65001.
void TFiscSATConfig::SetEhUTF8(bool v)
{
    if (v)
        PaginaDeCodigo = 65001;
    else if (PaginaDeCodigo == 65001)
        PaginaDeCodigo = 0;
}

void TFiscSATConfig::SetXmlSignLib(TSSLXmlSignLib v)
{
    m_xmlSignLib = v;
    m_dono.SSL().SetSSLXmlSignLib(v);
}

// ---- files ---------------------------------------------------------------------------------

TFiscSATConfigArquivos::TFiscSATConfigArquivos(TFiscSAT& dono) : m_dono(dono) {}

void TFiscSATConfigArquivos::Clear()
{
    SalvarCFe = SalvarCFeCanc = SalvarEnvio = false;
    SepararPorCNPJ = SepararPorModelo = SepararPorAno = false;
    m_mes = m_dia = false;
    m_venda.clear();
    m_cancelamento.clear();
    m_envio.clear();
    PrefixoArqCFe = QStringLiteral("AD");
    PrefixoArqCFeCanc = QStringLiteral("ADC");
}

void TFiscSATConfigArquivos::SetSepararPorMes(bool v)
{
    m_mes = v;
    if (!v) m_dia = false;
}

// With SetSepararPorMes this keeps one rule: a day level exists only under a month level.
// Switching the day off leaves the month as it was.
void TFiscSATConfigArquivos::SetSepararPorDia(bool v)
{
    m_dia = v;
    if (v) m_mes = true;
}

namespace {
QString semSeparadorFinal(const QString& v)
{
    QString s = v.trimmed();
    while (s.endsWith(QLatin1Char('/')) || s.endsWith(QLatin1Char('\\'))) s.chop(1);
    return s;
}

QString pastaDoPrograma()
{
    // applicationDirPath needs a living application object; without one the current folder stands
    // in.
    const QString d = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir::cleanPath(d) + QLatin1Char('/');
}
} // namespace

// The default is stored in the member on the first read, which is why the getters are not const. A
// value emptied by Clear or a setter gets the default again at the next read.
QString TFiscSATConfigArquivos::pasta(QString& valor, const QString& padrao)
{
    if (valor.isEmpty()) valor = pastaDoPrograma() + padrao;
    return valor;
}

QString TFiscSATConfigArquivos::PastaCFeVenda()
{
    return pasta(m_venda, QStringLiteral("Vendas"));
}
void TFiscSATConfigArquivos::SetPastaCFeVenda(const QString& v)
{
    m_venda = semSeparadorFinal(v);
}
QString TFiscSATConfigArquivos::PastaCFeCancelamento()
{
    return pasta(m_cancelamento, QStringLiteral("Cancelamentos"));
}
void TFiscSATConfigArquivos::SetPastaCFeCancelamento(const QString& v)
{
    m_cancelamento = semSeparadorFinal(v);
}
QString TFiscSATConfigArquivos::PastaEnvio()
{
    return pasta(m_envio, QStringLiteral("Enviado"));
}
void TFiscSATConfigArquivos::SetPastaEnvio(const QString& v)
{
    m_envio = semSeparadorFinal(v);
}

// The levels are appended in a fixed order: CNPJ, model prefix, year, month, day. With year, month
// and day on, the date part reads yyyy/MM/dd; without the year it reads yyyyMM/dd, so months of
// different years stay apart.
QString TFiscSATConfigArquivos::CalcPath(const QString& APath, const QString& CNPJ, const QDateTime& DataIn)
{
    const QChar sep = QLatin1Char('/');
    QString dir = semSeparadorFinal(APath.isEmpty() ? PastaCFeVenda() : APath);
    QString cnpj = FiscTexto::SomenteDigitos(CNPJ);
    // The issuer's CNPJ replaces an argument without digits; if both are empty the CNPJ level is
    // left out.
    if (cnpj.isEmpty()) cnpj = FiscTexto::SomenteDigitos(m_dono.Config.emit_CNPJ);
    if (SepararPorCNPJ && !cnpj.isEmpty()) dir += sep + cnpj;
    if (SepararPorModelo) dir += sep + m_dono.PrefixoCFe;
    QDateTime data = DataIn;
    if (SepararPorAno || m_mes || m_dia) {
        // A missing date becomes the owner's present time, but only when a date level is in use.
        // Otherwise the hook below receives the date as it was passed.
        if (!data.isValid() || data == FiscCampo::DataHoraZero()) data = m_dono.Agora();
        if (SepararPorAno) dir += sep + data.toString(QStringLiteral("yyyy"));
        if (m_mes) dir += sep + data.toString(SepararPorAno ? QStringLiteral("MM") : QStringLiteral("yyyyMM"));
        if (m_dia && m_mes) dir += sep + data.toString(QStringLiteral("dd"));
    }
    // The hook comes before the separator check, so the result ends with the separator even if the
    // hook changes dir.
    if (m_dono.OnCalcPath) m_dono.OnCalcPath(dir, cnpj, data);
    if (!dir.endsWith(sep)) dir += sep;
    return dir;
}

// ---- the answer ----------------------------------------------------------------------------

void TFiscSATResposta::Clear()
{
    codigoDeErro = numeroSessao = codigoDeRetorno = codigoSEFAZ = 0;
    mensagemRetorno.clear();
    mensagemSEFAZ.clear();
    RetornoLst.clear();
    m_retorno.clear();
}

namespace {
int inteiro(const QString& s)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : 0;
}
} // namespace

// The third field is optional, and m marks where the message starts.
// "123|06000|0000|Emitido|100|Ok" has four digits there, so m is 3, the return code 6000 and the
// SEFAZ code 100. In "123|08000|Em operacao||" field 2 is already the message, m stays 2 and the
// SEFAZ code is 0.
void TFiscSATResposta::SetRetornoStr(const QString& resposta)
{
    Clear();
    m_retorno = resposta;
    RetornoLst = resposta.split(QLatin1Char('|'));
    const int n = int(RetornoLst.size());
    if (n > 1) {
        numeroSessao = inteiro(Campo(0));
        codigoDeRetorno = inteiro(Campo(1));
    }
    int m = 2;
    if (n >= 3) {
        const QString c = Campo(2).trimmed();
        bool digitos = c.size() == 4;
        for (QChar ch : c) digitos = digitos && ch.isDigit();
        if (digitos) {
            codigoDeErro = c.toInt();
            m = 3;
        }
    }
    // All three closing fields must be present; in a shorter answer the whole text becomes the
    // message, so the caller still has something to show.
    if (n > m + 2) {
        mensagemRetorno = Campo(m).trimmed();
        codigoSEFAZ = inteiro(Campo(m + 1));
        mensagemSEFAZ = Campo(m + 2).trimmed();
    } else {
        mensagemRetorno = resposta;
    }
}

// ---- the status ----------------------------------------------------------------------------

void TFiscSATStatus::Clear()
{
    *this = TFiscSATStatus();
    // A default-built status holds null dates; they are set to the same zero value that
    // LerDataHora gives for unreadable text.
    const QDateTime zero = FiscCampo::DataHoraZero();
    DH_ATUAL = DH_CFe = DH_ULTIMA = CERT_EMISSAO = CERT_VENCIMENTO = zero;
}

namespace {
// In this list and the two below, the position of a text is the number of its enumerator, so the
// order must follow the enums in the header.
const QStringList& textosLan()
{
    static const QStringList t{QStringLiteral("CONECTADO"), QStringLiteral("NAO_CONECTADO")};
    return t;
}
const QStringList& textosBateria()
{
    static const QStringList t{QStringLiteral("ALTO"), QStringLiteral("MEDIO"), QStringLiteral("BAIXO")};
    return t;
}
const QStringList& textosEstado()
{
    static const QStringList t{QStringLiteral("DESBLOQUEADO"), QStringLiteral("BLOQUEIO_SEFAZ"),
                               QStringLiteral("BLOQUEIO_CONTRIBUINTE"), QStringLiteral("BLOQUEIO_AUTONOMO"),
                               QStringLiteral("BLOQUEIO_DESATIVACAO")};
    return t;
}
// Unknown text gives 0, the first enumerator: batALTO for the battery, opDESBLOQUEADO for the
// state.
int posicao(const QStringList& lista, const QString& s)
{
    const int i = int(lista.indexOf(s.trimmed().toUpper()));
    return i < 0 ? 0 : i;
}
} // namespace

QString TFiscSATStatus::StatusLanToStr(TFiscSATStatusLan v)
{
    return textosLan().value(int(v));
}
// Unlike the other two conversions, unknown text does not give the first enumerator here but
// lanNAO_CONECTADO.
TFiscSATStatusLan TFiscSATStatus::StrToStatusLan(const QString& s)
{
    return s.trimmed().toUpper() == QLatin1String("CONECTADO") ? TFiscSATStatusLan::lanCONECTADO
                                                               : TFiscSATStatusLan::lanNAO_CONECTADO;
}
QString TFiscSATStatus::NivelBateriaToStr(TFiscSATNivelBateria v)
{
    return textosBateria().value(int(v));
}
TFiscSATNivelBateria TFiscSATStatus::StrToNivelBateria(const QString& s)
{
    return TFiscSATNivelBateria(posicao(textosBateria(), s));
}
QString TFiscSATStatus::EstadoOperacaoToStr(TFiscSATEstadoOperacao v)
{
    return textosEstado().value(int(v));
}
// Takes the number or the name: "3" and "BLOQUEIO_AUTONOMO" both give opBLOQUEIO_AUTONOMO. A
// number outside 0 to 4 gives opDESBLOQUEADO.
TFiscSATEstadoOperacao TFiscSATStatus::StrToEstadoOperacao(const QString& s)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    if (ok) return n >= 0 && n < textosEstado().size() ? TFiscSATEstadoOperacao(n) : TFiscSATEstadoOperacao::opDESBLOQUEADO;
    return TFiscSATEstadoOperacao(posicao(textosEstado(), s));
}

QDateTime TFiscSATStatus::LerDataHora(const QString& s)
{
    const QDateTime d = QDateTime::fromString(s.trimmed(), QStringLiteral("yyyyMMddHHmmss"));
    return d.isValid() ? d : FiscCampo::DataHoraZero();
}
