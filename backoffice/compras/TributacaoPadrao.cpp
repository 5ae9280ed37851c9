/*
 * Works out the tax codes and rates a new product starts with and writes them into its row of
 * fields. ResolverTributacao fills one result structure layer by layer, from fixed codes to
 * company columns, the best NCM rule and the supplier's tax substitution; since each layer assigns
 * over the last, the order of the blocks is the precedence. AplicarTributacao then copies the
 * result to the product, and ResolverTributacaoEntrada runs the two in turn. The row adapters and
 * the small field accessors make absent columns read as empty and skip writes to them.
 */
#include "backoffice/compras/TributacaoPadrao.h"

#include "common/dados/Dados.h"
#include "common/dados/EditorRegistro.h"

#include <QStringList>

// Either test is enough for reading, while Definir insists on a column of the table. A field the
// editor holds without such a column can therefore be read, but writing it does nothing.
bool TCamposEditor::TemCampo(const QString& campo) const
{
    return m_editor.Tem(campo) || m_editor.ColunaDaTabela(campo);
}

QVariant TCamposEditor::Valor(const QString& campo) const
{
    return m_editor.Campo(campo);
}

void TCamposEditor::Definir(const QString& campo, const QVariant& valor)
{
    if (m_editor.ColunaDaTabela(campo)) m_editor.Define(campo, valor);
}

// Presence is judged by validity, not by nullness: a typed null QVariant is still valid, so the
// field counts as present and CampoTexto turns it into empty text.
bool TCamposEmpresa::TemCampo(const QString& campo) const
{
    return m_dados.Empresa(campo).isValid();
}

QVariant TCamposEmpresa::Valor(const QString& campo) const
{
    return m_dados.Empresa(campo);
}

namespace uTributacaoPadrao {

// No row, a missing field and a null value all come back as empty text. The resolver relies on
// this: empty means "keep what the previous layer set".
QString CampoTexto(const IRegistroCampos* registro, const QString& campo)
{
    if (!registro || !registro->TemCampo(campo)) return {};
    const QVariant v = registro->Valor(campo);
    return v.isNull() ? QString() : v.toString().trimmed();
}

Currency CampoValor(const IRegistroCampos* registro, const QString& campo)
{
    if (!registro || !registro->TemCampo(campo)) return {};
    return Currency::fromVariant(registro->Valor(campo));
}

// Empty text is not written, so the row keeps its earlier value; this function cannot be used to
// clear a field.
void DefinirCampoTexto(IRegistroCampos* registro, const QString& campo, const QString& texto)
{
    if (registro && !texto.isEmpty() && registro->TemCampo(campo)) registro->Definir(campo, texto);
}

// Unlike the text version, this writes zero too, so a rate resolved as zero replaces whatever the
// row held.
void DefinirCampoValor(IRegistroCampos* registro, const QString& campo, Currency valor)
{
    if (registro && registro->TemCampo(campo)) registro->Definir(campo, valor.toVariant());
}

// Dropping the leading digit lets "110" and "10" match the same entry in EntradaComST.
QString CSTDoisDigitos(const QString& cst)
{
    const QString t = cst.trimmed();
    return t.size() >= 3 ? t.right(2) : t;
}

// Assigning a fresh structure also brings Origem back to -1, the mark for unknown, and not to 0,
// which is a real origin.
void LimparContextoFiscal(TContextoFiscalEntrada& contexto)
{
    contexto = TContextoFiscalEntrada{};
}

// One matching code of the three is enough. The comparison is exact after trimming, so a CFOP has
// to arrive as four plain digits: "5405" matches, "5.405" does not.
bool EntradaComST(const TContextoFiscalEntrada& contexto)
{
    static const QStringList csts{QStringLiteral("10"), QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("70")};
    static const QStringList csosns{QStringLiteral("201"), QStringLiteral("202"), QStringLiteral("203"),
                                    QStringLiteral("500")};
    static const QStringList cfops{QStringLiteral("5401"), QStringLiteral("5402"), QStringLiteral("5403"),
                                   QStringLiteral("5405"), QStringLiteral("5406"), QStringLiteral("6401"),
                                   QStringLiteral("6402"), QStringLiteral("6403"), QStringLiteral("6404"),
                                   QStringLiteral("6406"), QStringLiteral("1403"), QStringLiteral("2403"),
                                   QStringLiteral("1401"), QStringLiteral("2401")};
    return csts.contains(CSTDoisDigitos(contexto.CSTFornecedor)) || csosns.contains(contexto.CSOSNFornecedor.trimmed()) ||
           cfops.contains(contexto.CFOPFornecedor.trimmed());
}

// The weights 4, 2 and 1 make each criterion outweigh all the lesser ones together. For company 3
// in SP, a rule for every company with origin and destination SP scores 3 and loses to company 3's
// own rule with both states blank, which scores 4. On equal weight the earlier rule in the list
// stays.
std::optional<TRegraNCM> EscolherRegraNCM(const QVector<TRegraNCM>& regras, int empresa, const QString& uf)
{
    const QString estado = uf.trimmed().toUpper();
    const TRegraNCM* melhor = nullptr;
    // Starting below zero lets a rule with no company and no states, whose weight is 0, still be
    // chosen.
    int melhorPeso = -1;
    for (const TRegraNCM& r : regras) {
        const QString origem = r.Origem.trimmed().toUpper();
        const QString destino = r.Destino.trimmed().toUpper();
        if (r.Empresa != 0 && r.Empresa != empresa) continue;
        if (!origem.isEmpty() && origem != estado) continue;
        if (!destino.isEmpty() && destino != estado) continue;
        const int peso = (r.Empresa != 0 ? 4 : 0) + (!origem.isEmpty() ? 2 : 0) + (!destino.isEmpty() ? 1 : 0);
        if (peso > melhorPeso) {
            melhor = &r;
            melhorPeso = peso;
        }
    }
    if (!melhor) return std::nullopt;
    return *melhor;
}

TTributacaoResolvida ResolverTributacao(const IRegistroCampos* empresa, const TContextoFiscalEntrada& contexto,
                                        ILeitorRegrasNCM* regras)
{
    TTributacaoResolvida t;
    t.CFOP = QStringLiteral("5102");
    t.CSTICMS = QStringLiteral("041");
    t.CSOSN = QStringLiteral("102");
    t.CFOPExterno = QStringLiteral("6102");
    t.CSTExterno = QStringLiteral("041");
    t.CSOSNExterno = QStringLiteral("102");
    t.CSTEntrada = QStringLiteral("07");
    t.CSTSaida = QStringLiteral("07");
    t.CSTIPI = QStringLiteral("53");
    t.Fonte = QStringLiteral("Sistema");
    // An unknown origin is taken as 0, because the digit is later put in front of the rule's CST.
    t.Origem = contexto.Origem < 0 ? 0 : contexto.Origem;

    if (empresa) {
        // Pairs each company column with the member it overrides, so a new text field needs only
        // one more entry here.
        const struct
        {
            const char* coluna;
            QString TTributacaoResolvida::*campo;
        } textos[] = {
            {"CFOP", &TTributacaoResolvida::CFOP},
            {"CST_ICMS", &TTributacaoResolvida::CSTICMS},
            {"CSOSN", &TTributacaoResolvida::CSOSN},
            {"CFOP_EXTERNO", &TTributacaoResolvida::CFOPExterno},
            {"CST_EXTERNO", &TTributacaoResolvida::CSTExterno},
            {"CSOSN_EXTERNO", &TTributacaoResolvida::CSOSNExterno},
            {"CST_ENTRADA", &TTributacaoResolvida::CSTEntrada},
            {"CST_SAIDA", &TTributacaoResolvida::CSTSaida},
            {"CST_IPI", &TTributacaoResolvida::CSTIPI},
        };
        for (const auto& x : textos) {
            const QString v = CampoTexto(empresa, QLatin1String(x.coluna));
            if (!v.isEmpty()) t.*(x.campo) = v;
        }
        // The source changes only when CFOP or CST_ICMS is filled; a company with just CSOSN
        // filled still overrides that code while the source stays "Sistema".
        if (!CampoTexto(empresa, QStringLiteral("CFOP")).isEmpty() || !CampoTexto(empresa, QStringLiteral("CST_ICMS")).isEmpty())
            t.Fonte = QStringLiteral("Empresa");
        // Rates have no system default, so they are taken straight from the company, and an absent
        // column leaves the default amount.
        t.AliqICMS = CampoValor(empresa, QStringLiteral("ALIQ_ICMS"));
        t.AliqICMSExterno = CampoValor(empresa, QStringLiteral("ALIQ_ICMS_EXTERNO"));
        t.AliqPIS = CampoValor(empresa, QStringLiteral("ALIQ_PIS"));
        t.AliqCOFINS = CampoValor(empresa, QStringLiteral("ALIQ_COF"));
        t.AliqIPI = CampoValor(empresa, QStringLiteral("ALIQ_IPI"));
        t.CClassTrib = CampoTexto(empresa, QStringLiteral("CCLASSTRIB"));
        t.CSTIbsCbs = CampoTexto(empresa, QStringLiteral("CST_IBS_CBS"));

        const QString ncm = contexto.NCM.trimmed();
        // Rules are looked up only for an eight-character NCM that is not all zeros, and only when
        // there is a company row, since its code and state select the rule. A table that could not
        // be read is treated like no matching rule.
        if (regras && ncm.size() == 8 && ncm != QLatin1String("00000000")) {
            const int codigo = CampoTexto(empresa, QStringLiteral("CODIGO")).toInt();
            const auto lidas = regras->RegrasNCM(ncm);
            const auto regra = lidas ? EscolherRegraNCM(*lidas, codigo, CampoTexto(empresa, QStringLiteral("UF")))
                                     : std::nullopt;
            if (regra) {
                const Currency zero;
                if (!regra->CFOP.isEmpty()) t.CFOP = regra->CFOP;
                // The goods' own origin digit replaces the one in the rule: origin 1 with rule
                // "060" gives "1" + "60" = "160".
                if (!regra->CSTICMS.isEmpty())
                    t.CSTICMS = QString::number(t.Origem) + CSTDoisDigitos(regra->CSTICMS).left(2);
                if (!regra->CSOSN.isEmpty()) t.CSOSN = regra->CSOSN;
                if (!regra->CSTE.isEmpty()) t.CSTEntrada = regra->CSTE;
                if (!regra->CSTS.isEmpty()) t.CSTSaida = regra->CSTS;
                if (!regra->CSTIPI.isEmpty()) t.CSTIPI = regra->CSTIPI;
                // A rule's zero rate means "not given" and leaves the company's rate in place.
                if (regra->AliqICMS > zero) t.AliqICMS = regra->AliqICMS;
                if (regra->AliqPIS > zero) t.AliqPIS = regra->AliqPIS;
                if (regra->AliqCOFINS > zero) t.AliqCOFINS = regra->AliqCOFINS;
                if (regra->AliqIPI > zero) t.AliqIPI = regra->AliqIPI;
                t.ReducaoBase = regra->ReducaoBase;
                t.MVA = regra->MVA;
                t.FCP = regra->FCP;
                t.Fonte = QStringLiteral("NCM ") + ncm;
            }
        }
    }

    // Runs last, and also without a company row, so it wins over a rule. It replaces only the six
    // sale codes and the source; rates, MVA and PIS/COFINS codes stay as the earlier layers left
    // them.
    if (EntradaComST(contexto)) {
        t.CFOP = QStringLiteral("5405");
        t.CSTICMS = QStringLiteral("060");
        t.CSOSN = QStringLiteral("500");
        t.CFOPExterno = QStringLiteral("6404");
        t.CSTExterno = QStringLiteral("060");
        t.CSOSNExterno = QStringLiteral("500");
        t.Fonte = QStringLiteral("ST da nota (") + contexto.CSTFornecedor.trimmed() + QLatin1Char('/') +
                  contexto.CFOPFornecedor.trimmed() + QLatin1Char(')');
    }
    return t;
}

// Product columns are not always named like the company's: CST_ICMS goes to CSTICMS, ALIQ_ICMS to
// ALIQ_ICM and CST_ENTRADA to CSTE.
void AplicarTributacao(IRegistroCampos* produto, const TTributacaoResolvida& t)
{
    if (!produto) return;
    const Currency zero;
    DefinirCampoTexto(produto, QStringLiteral("CFOP"), t.CFOP);
    DefinirCampoTexto(produto, QStringLiteral("CSTICMS"), t.CSTICMS);
    DefinirCampoTexto(produto, QStringLiteral("CSOSN"), t.CSOSN);
    DefinirCampoTexto(produto, QStringLiteral("CFOP_EXTERNO"), t.CFOPExterno);
    DefinirCampoTexto(produto, QStringLiteral("CST_EXTERNO"), t.CSTExterno);
    DefinirCampoTexto(produto, QStringLiteral("CSOSN_EXTERNO"), t.CSOSNExterno);
    DefinirCampoTexto(produto, QStringLiteral("CSTE"), t.CSTEntrada);
    DefinirCampoTexto(produto, QStringLiteral("CSTS"), t.CSTSaida);
    DefinirCampoTexto(produto, QStringLiteral("CSTIPI"), t.CSTIPI);
    DefinirCampoValor(produto, QStringLiteral("ALIQ_ICM"), t.AliqICMS);
    DefinirCampoValor(produto, QStringLiteral("ALIQ_ICMS_EXTERNO"), t.AliqICMSExterno);
    DefinirCampoValor(produto, QStringLiteral("ALIQ_PIS"), t.AliqPIS);
    DefinirCampoValor(produto, QStringLiteral("ALIQ_COF"), t.AliqCOFINS);
    DefinirCampoValor(produto, QStringLiteral("ALIQ_IPI"), t.AliqIPI);
    // These three are written only when positive, so otherwise the row's own values survive.
    if (t.ReducaoBase > zero) DefinirCampoValor(produto, QStringLiteral("REDUCAO_BASE"), t.ReducaoBase);
    if (t.MVA > zero) DefinirCampoValor(produto, QStringLiteral("MVA"), t.MVA);
    if (t.FCP > zero) DefinirCampoValor(produto, QStringLiteral("FCP"), t.FCP);
    // Origin 0 is a real value, so it is written without any test for empty.
    if (produto->TemCampo(QStringLiteral("ORIGEM"))) produto->Definir(QStringLiteral("ORIGEM"), t.Origem);
    DefinirCampoTexto(produto, QStringLiteral("CCLASSTRIB"), t.CClassTrib);
    DefinirCampoTexto(produto, QStringLiteral("CST_IBS_CBS"), t.CSTIbsCbs);
}

// With a null product the resolution is still computed and returned, just not written anywhere.
TTributacaoResolvida ResolverTributacaoEntrada(IRegistroCampos* produto, const IRegistroCampos* empresa,
                                               const TContextoFiscalEntrada& contexto, ILeitorRegrasNCM* regras)
{
    TTributacaoResolvida t = ResolverTributacao(empresa, contexto, regras);
    AplicarTributacao(produto, t);
    return t;
}

} // namespace uTributacaoPadrao
