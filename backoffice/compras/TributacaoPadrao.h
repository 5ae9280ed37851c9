#pragma once
// The taxation a product created from a supplier's invoice line will be sold with, resolved in
// layers, each later one overriding the earlier: the system's defaults, the company's default
// taxation, a rule of TB_TRIBNCM for the line's NCM, and the supplier's own tax substitution.
// `Fonte` names the layer that decided ("Sistema", "Empresa", "NCM 22021000", "ST da nota (060/5405)").
//
// Rows are reached through IRegistroCampos, so a column a database lacks is simply skipped, both
// when reading the company and when writing the product.
#include "common/base/Currency.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QVector>
#include <optional>

class TDados;
class TEditorRegistro;

// One row's fields by name.
class IRegistroCampos
{
public:
    virtual ~IRegistroCampos() = default;
    virtual bool TemCampo(const QString& campo) const = 0;
    virtual QVariant Valor(const QString& campo) const = 0;
    virtual void Definir(const QString& campo, const QVariant& valor) = 0;
};

// A row held as a map (absent keys are missing fields).
class TCamposMapa : public IRegistroCampos
{
public:
    explicit TCamposMapa(QVariantMap linha = {}) : m_linha(std::move(linha)) {}
    bool TemCampo(const QString& campo) const override { return m_linha.contains(campo.toUpper()); }
    QVariant Valor(const QString& campo) const override { return m_linha.value(campo.toUpper()); }
    void Definir(const QString& campo, const QVariant& valor) override { m_linha.insert(campo.toUpper(), valor); }
    const QVariantMap& Linha() const { return m_linha; }

private:
    QVariantMap m_linha;
};

// The row of a TEditorRegistro (the product being created): only columns of its table are written.
class TCamposEditor : public IRegistroCampos
{
public:
    explicit TCamposEditor(TEditorRegistro& editor) : m_editor(editor) {}
    bool TemCampo(const QString& campo) const override;
    QVariant Valor(const QString& campo) const override;
    void Definir(const QString& campo, const QVariant& valor) override;

private:
    TEditorRegistro& m_editor;
};

// The working company's row of the data module (read only).
class TCamposEmpresa : public IRegistroCampos
{
public:
    explicit TCamposEmpresa(const TDados& dados) : m_dados(dados) {}
    bool TemCampo(const QString& campo) const override;
    QVariant Valor(const QString& campo) const override;
    void Definir(const QString&, const QVariant&) override {}

private:
    const TDados& m_dados;
};

// A taxation rule of TB_TRIBNCM (texts trimmed, nulls read as "" and 0).
struct TRegraNCM
{
    int Empresa = 0; // 0: every company
    QString Origem, Destino; // state codes; "" any
    QString CFOP, CSTICMS, CSOSN, CSTE, CSTS, CSTIPI;
    Currency AliqICMS, AliqPIS, AliqCOFINS, AliqIPI, ReducaoBase, MVA, FCP;
};

class ILeitorRegrasNCM
{
public:
    virtual ~ILeitorRegrasNCM() = default;
    // Every rule of the NCM; nullopt when the table could not be read.
    virtual std::optional<QVector<TRegraNCM>> RegrasNCM(const QString& ncm) = 0;
};

// The supplier's tax data of the line.
struct TContextoFiscalEntrada
{
    QString NCM, CEST, CFOPFornecedor, CSTFornecedor, CSOSNFornecedor, UFFornecedor;
    int Origem = -1; // the goods' origin digit; -1 unknown
    bool FornecedorSimples = false;
};

struct TTributacaoResolvida
{
    QString CFOP, CSTICMS, CSOSN, CFOPExterno, CSTExterno, CSOSNExterno, CSTEntrada, CSTSaida, CSTIPI;
    Currency AliqICMS, AliqICMSExterno, AliqPIS, AliqCOFINS, AliqIPI, ReducaoBase, MVA, FCP;
    int Origem = 0;
    QString CClassTrib, CSTIbsCbs;
    QString Fonte;
};

namespace uTributacaoPadrao {

void LimparContextoFiscal(TContextoFiscalEntrada& contexto);
// The supplier's line carries tax substitution (by its CST, CSOSN or CFOP).
bool EntradaComST(const TContextoFiscalEntrada& contexto);

// The rule that applies to company `empresa` in state `uf`: of the rows for every company or for this
// one, whose origin and destination are empty or `uf`, the company's own first, then an exact
// origin, then an exact destination; nullopt when none applies.
std::optional<TRegraNCM> EscolherRegraNCM(const QVector<TRegraNCM>& regras, int empresa, const QString& uf);

// `empresa` may be null (system defaults and the supplier's ST only); `regras` may be null (no rule).
TTributacaoResolvida ResolverTributacao(const IRegistroCampos* empresa, const TContextoFiscalEntrada& contexto,
                                        ILeitorRegrasNCM* regras);
// Writes the resolution into the product's row (nothing without a row); the row is not posted.
void AplicarTributacao(IRegistroCampos* produto, const TTributacaoResolvida& tributacao);
TTributacaoResolvida ResolverTributacaoEntrada(IRegistroCampos* produto, const IRegistroCampos* empresa,
                                               const TContextoFiscalEntrada& contexto, ILeitorRegrasNCM* regras);

// Field accessors that skip missing fields.
QString CampoTexto(const IRegistroCampos* registro, const QString& campo);
Currency CampoValor(const IRegistroCampos* registro, const QString& campo);
void DefinirCampoTexto(IRegistroCampos* registro, const QString& campo, const QString& texto);
void DefinirCampoValor(IRegistroCampos* registro, const QString& campo, Currency valor);
// The last two characters of a CST of three or more ("060" -> "60"), else the trimmed text.
QString CSTDoisDigitos(const QString& cst);

} // namespace uTributacaoPadrao
