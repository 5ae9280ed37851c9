#include "fiscal/sat/CFe.h"

#include "common/base/FiscException.h"
#include "common/base/FiscTexto.h"
#include "fiscal/engine/FiscCampo.h"
#include "fiscal/sat/CFeR.h"
#include "fiscal/sat/CFeW.h"

#include <QFile>
#include <QLocale>

using namespace CFeSAT;

namespace CFeTexto {

QString Decodificar(const QByteArray& xml)
{
    const QByteArray inicio = xml.left(50).toLower();
    if (inicio.contains("encoding=\"utf-8\"") || inicio.contains("encoding='utf-8'")) {
        QString s = QString::fromUtf8(xml);
        if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
        if (s.startsWith(QLatin1String("<?xml"))) {
            const qsizetype fim = s.indexOf(QLatin1String("?>"));
            if (fim >= 0) s.remove(0, fim + 2);
        }
        return s;
    }
    return FiscTexto::DeCP1252(xml);
}

QString DoubleMaisCurto(double v)
{
    return QLocale::c().toString(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace CFeTexto

// ---- the emission moment --------------------------------------------------------------------

TDataHoraCFe::TDataHoraCFe() : m_valor(FiscCampo::DataHoraZero()) {}

void TDataHoraCFe::SetdEmi(const QDate& d)
{
    m_valor = QDateTime(d.isValid() ? d : FiscCampo::DataHoraZero().date(), m_valor.time());
}

void TDataHoraCFe::SethEmi(const QTime& h)
{
    m_valor = QDateTime(m_valor.date(), h.isValid() ? h : QTime(0, 0));
}

void TDataHoraCFe::SetValor(const QDateTime& v)
{
    m_valor = v.isValid() ? QDateTime(v.date(), v.time()) : FiscCampo::DataHoraZero();
}

void TDataHoraCFe::Clear()
{
    m_valor = FiscCampo::DataHoraZero();
}

bool TDataHoraCFe::Vazia() const
{
    return m_valor == FiscCampo::DataHoraZero();
}

// ---- clearing -------------------------------------------------------------------------------

void TInfCFe::Clear()
{
    *this = TInfCFe();
}

void Tide::Clear()
{
    cUF = 0;
    modelo = 0;
    nserieSAT = 0;
    numeroCaixa = 0;
    tpAmb = TFiscTipoAmbiente::taHomologacao;
    CNPJ.clear();
    signAC.clear();
    ClearSessao();
}

void Tide::ClearSessao()
{
    cNF = 0;
    nCFe = 0;
    cDV = 0;
    Emissao.Clear();
    assinaturaQRCODE.clear();
}

void TenderEmit::Clear()
{
    *this = TenderEmit();
}

void TEmit::Clear()
{
    *this = TEmit();
}

void TDest::Clear()
{
    *this = TDest();
}

void TEntrega::Clear()
{
    *this = TEntrega();
}

bool TEntrega::Preenchida() const
{
    for (const QString* s : {&xLgr, &nro, &xCpl, &xBairro, &xMun, &UF})
        if (!s->trimmed().isEmpty()) return true;
    return false;
}

void TProd::Clear()
{
    const int anp = cANP;
    *this = TProd();
    cANP = anp; // only a new item starts with cANP 0
}

void TImposto::Clear()
{
    *this = TImposto();
}

void TDetCollectionItem::Clear()
{
    nItem = 0;
    infAdProd.clear();
    Prod.Clear();
    Imposto.Clear();
}

void TTotal::Clear()
{
    *this = TTotal();
}

void TInfAdic::Clear()
{
    infCpl.clear();
    obsFisco.Clear();
}

// ---- the document ---------------------------------------------------------------------------

TCFe::TCFe()
{
    Clear();
}

void TCFe::Clear()
{
    infCFe.Clear();
    ide.Clear();
    Emit.Clear();
    ClearSessao();
}

void TCFe::ClearSessao()
{
    XMLOriginal.clear();
    NomeArquivo.clear();
    ide.ClearSessao();
    Dest.Clear();
    Entrega.Clear();
    Det.Clear();
    Total.Clear();
    Pagto.Clear();
    Pagto.vTroco = Currency();
    InfAdic.Clear();
    obsFisco.Clear();
    signature.Clear();
}

QByteArray TCFe::GerarXML(bool ApenasTagsAplicacao)
{
    TCFeW w(*this);
    w.Gerador.Opcoes.RetirarAcentos = RetirarAcentos;
    w.Gerador.Opcoes.RetirarEspacos = RetirarEspacos;
    w.Gerador.Opcoes.IdentarXML = IdentarXML;
    w.Gerador.Opcoes.TamanhoIdentacao = TamanhoIdentacao;
    w.Opcoes.AjustarTagNro = AjustarTagNro;
    (void)w.GerarXml(ApenasTagsAplicacao); // alerts never stop the text
    XMLOriginal = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + w.Gerador.ArquivoFormatoXML.toUtf8();
    return XMLOriginal;
}

QByteArray TCFe::AsXMLString()
{
    if (!XMLOriginal.isEmpty()) return XMLOriginal;
    return GerarXML(false);
}

void TCFe::SetXMLString(const QByteArray& xml)
{
    TCFeR r(*this);
    r.Leitor.Arquivo = CFeTexto::Decodificar(xml);
    (void)r.LerXml();
    XMLOriginal = xml;
}

bool TCFe::SaveToFile(const QString& arquivo)
{
    const QByteArray dados = AsXMLString();
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFiscException(QStringLiteral("Não foi possível criar o arquivo ") + arquivo + QStringLiteral(": ") +
                             f.errorString());
    if (f.write(dados) != dados.size())
        throw EFiscException(QStringLiteral("Erro ao gravar o arquivo ") + arquivo + QStringLiteral(": ") +
                             f.errorString());
    NomeArquivo = arquivo;
    return true;
}

bool TCFe::LoadFromFile(const QString& arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw EFiscException(QStringLiteral("Não foi possível abrir o arquivo ") + arquivo + QStringLiteral(": ") +
                             f.errorString());
    SetXMLString(f.readAll());
    NomeArquivo = arquivo;
    return true;
}
