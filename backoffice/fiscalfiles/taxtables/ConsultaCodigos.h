#pragma once
// The rows of the code lookups other screens open: CFOP, CST of ICMS or CSOSN, CST of PIS/COFINS,
// CST of IPI, states and NCM codes of the IBPT table. Every searched value is bound.
#include <QString>
#include <QVariantList>
#include <vector>

class TDados;

namespace tabelas {

struct TLinhaCodigo
{
    QString codigo;
    QString descricao;
    QString tipo;     // CFOP: TIPO ("E"/"S")
    QString operacao; // CFOP: OPERACAO ("I"/"E")
};
using TLinhasCodigo = std::vector<TLinhaCodigo>;

class TConsultaCodigos
{
public:
    explicit TConsultaCodigos(TDados& dados);

    // The CFOP lookup on show: `filtro1` "ES" gives the CFOP of scope `filtro2` (entries and
    // exits), another non-empty `filtro1` those of that direction and scope `filtro2`, an empty
    // one every CFOP. Ordered by code.
    TLinhasCodigo CfopIniciais(const QString& filtro1, const QString& filtro2);
    // The CFOP of the code typed (digits), narrowed by direction and scope when `filtro1` is
    // neither empty nor "ES". A text that is not a whole number finds nothing.
    TLinhasCodigo CfopPorCodigo(const QString& texto, const QString& filtro1, const QString& filtro2);
    // CST_ICMS (`cst` true) or CSOSN, whole table by code.
    TLinhasCodigo Cst(bool cst);
    // CTS_PIS_COFINS or CST_IPI rows of TIPO `tipo`, by code.
    TLinhasCodigo PisCofins(const QString& tipo);
    TLinhasCodigo Ipi(const QString& tipo);
    // The states (SIGLA as the code): an empty text all, up to two characters the abbreviation,
    // a longer text the names that contain it (any letter case). Ordered by name.
    TLinhasCodigo Estados(const QString& texto);
    // The IBPT codes: an empty text all, a whole number the codes that contain it, another text
    // the rows whose description contains it (shown upper case). Ordered by code; one row per code.
    TLinhasCodigo Ncm(const QString& texto);

private:
    TLinhasCodigo ler(const QString& sql, const QVariantList& parametros, bool comTipo);

    TDados& m_dados;
};

} // namespace tabelas
