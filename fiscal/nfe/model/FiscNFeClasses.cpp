/*
 * Holds the two calculations of the document tree: the access key formed from its fields and the
 * printable name of a vehicle's fuel.
 */
#include "fiscal/nfe/model/FiscNFeClasses.h"
#include "fiscal/engine/ChaveAcesso.h"
#include "fiscal/engine/pcnConversao.h"

#include <array>

QString TNFe::ChaveDosCampos() const
{
    // Blanks alone do not count as a CNPJ here, so the issuer's number is used then. The trimmed
    // text serves only for the test.
    const QString cnpj = Avulsa.CNPJ.trimmed().isEmpty() ? Emit.CNPJCPF : Avulsa.CNPJ;
    return FiscDFeUtil::GerarChaveAcesso(Ide.cUF, Ide.dEmi, cnpj, Ide.serie, Ide.nNF,
                                         pcnConversao::TpEmisToStr(Ide.tpEmis).toInt(), Ide.cNF, Ide.modelo);
}

QString TveicProd::CombDescricao() const
{
    static constexpr std::array<const char*, 18> descricoes = {
        "01 - ALCOOL",
        "02 - GASOLINA",
        "03 - DIESEL",
        "04 - GASOGENIO",
        "05 - GAS METANO",
        "06 - ELETRICO/FONTE INTERNA",
        "07 - ELETRICO/FONTE EXTERNA",
        "08 - GASOL/GAS NATURAL COMBUSTIVEL",
        "09 - ALCOOL/GAS NATURAL COMBUSTIVEL",
        "10 - DIESEL/GAS NATURAL COMBUSTIVEL",
        "11 - VIDE/CAMPO/OBSERVACAO",
        "12 - ALCOOL/GAS NATURAL VEICULAR",
        "13 - GASOLINA/GAS NATURAL VEICULAR",
        "14 - DIESEL/GAS NATURAL VEICULAR",
        "15 - GAS NATURAL VEICULAR",
        "16 - ALCOOL/GASOLINA",
        "17 - GASOLINA/ALCOOL/GAS NATURAL",
        "18 - GASOLINA/ELETRICO",
    };
    bool ok = false;
    const int codigo = tpComb.trimmed().toInt(&ok);
    // Codes start at 1 and the array at 0: "03" converts to 3 and takes entry 2. The range test
    // keeps 0 and 19 out.
    if (ok && codigo >= 1 && codigo <= int(descricoes.size()))
        return QString::fromLatin1(descricoes[std::size_t(codigo - 1)]);
    return tpComb;
}
