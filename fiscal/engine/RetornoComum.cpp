/*
 * Fills the common answer header from a parsed tree. LerRetornoComum checks the root, reads every
 * field into a copy through the small readers before it, and assigns the copy last, so an
 * exception midway leaves the object untouched. The value mode is passed to each reader: Campo
 * hands the conversion to FiscXmlBase, Estritos works on the node's content directly.
 */
#include "fiscal/engine/RetornoComum.h"

#include "fiscal/engine/FiscDFeException.h"
#include "common/base/FiscDataHora.h"
#include "fiscal/engine/FiscXmlBase.h"
#include "common/xml/FiscXmlDocument.h"

namespace {

using V = TLeituraRetorno::TValores;
using A = TLeituraRetorno::TAmbiente;

const TFiscXmlNode* filho(const TFiscXmlNode* no, const QString& nome)
{
    return no ? no->Childrens().FindAnyNs(nome) : nullptr;
}

QString texto(const TFiscXmlNode* no, const QString& nome, V v)
{
    const TFiscXmlNode* f = filho(no, nome);
    if (v == V::Campo) return FiscXmlBase::ObterConteudoTag(f, TFiscTipoCampo::tcStr).toString();
    return f ? f->Content().trimmed() : QString();
}

int inteiro(const TFiscXmlNode* no, const QString& nome, V v)
{
    if (v == V::Campo) return FiscXmlBase::ObterConteudoTag(filho(no, nome), TFiscTipoCampo::tcInt).toInt();
    const QString t = texto(no, nome, v);
    // In Estritos a blank or absent element gives 0, but text such as 10x raises with the
    // element's name.
    if (t.isEmpty()) return 0;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok) throw EFiscDFeException(QStringLiteral("Valor inteiro inválido em %1: %2").arg(nome, t));
    return n;
}

QDateTime dataHora(const TFiscXmlNode* no, const QString& nome, V v)
{
    const TFiscXmlNode* f = filho(no, nome);
    // Blank is settled before the mode is looked at, so both modes give a null date-time.
    if (!f || f->Content().trimmed().isEmpty()) return QDateTime();
    if (v == V::Campo) return FiscXmlBase::ObterConteudoTag(f, TFiscTipoCampo::tcDatHor).toDateTime();
    return FiscDataHora::LerIso8601(f->Content());
}

QString versaoDe(const TFiscXmlNode* raiz, V v)
{
    const TFiscXmlAttribute* a = raiz ? raiz->Attributes().Items(QStringLiteral("versao")) : nullptr;
    if (v == V::Campo) return FiscXmlBase::ObterConteudoTag(a);
    return a ? a->Content() : QString();
}

} // namespace

void TRetornoComum::LerRetornoComum(const TFiscXmlNode* raiz, const TFiscXmlNode* grupo, const TLeituraRetorno& leitura)
{
    // An empty leitura.Raiz accepts any root, even a null one.
    if (!leitura.Raiz.isEmpty() && (!raiz || raiz->LocalName() != leitura.Raiz))
        throw EFiscDFeException(QStringLiteral("Resposta inesperada: %1 em vez de %2")
                                    .arg(raiz ? raiz->LocalName() : QString(), leitura.Raiz));
    const V v = leitura.Valores;
    TRetornoComum r = *this;
    r.versao = versaoDe(raiz, v);
    const QString amb = texto(grupo, QStringLiteral("tpAmb"), v);
    // With empty text, Tolerante gives production, SeInformado enters no branch and keeps the
    // value copied from this object, and Obrigatorio raises. With text 3, SeInformado gives
    // production.
    if (amb == QLatin1String("2"))
        r.tpAmb = TFiscTipoAmbiente::taHomologacao;
    else if (amb == QLatin1String("1") || leitura.Ambiente == A::Tolerante ||
             (leitura.Ambiente == A::SeInformado && !amb.isEmpty()))
        r.tpAmb = TFiscTipoAmbiente::taProducao;
    else if (leitura.Ambiente == A::Obrigatorio)
        throw EFiscDFeException(QStringLiteral("tpAmb inválido: ") + amb);
    r.verAplic = texto(grupo, QStringLiteral("verAplic"), v);
    r.cStat = inteiro(grupo, QStringLiteral("cStat"), v);
    r.xMotivo = texto(grupo, QStringLiteral("xMotivo"), v);
    r.cUF = inteiro(grupo, QStringLiteral("cUF"), v);
    r.dhRecbto = dataHora(grupo, QStringLiteral("dhRecbto"), v);
    *this = r;
}
