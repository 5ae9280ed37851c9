// Whether an order's billing is pending or complete, by its type, its NF-e's state and its
// services' NFS-e; the services pending of NFS-e; the approximate taxes of a service.
#include "tests/backoffice/os/faturamento/FaturamentoTeste.h"

using namespace osteste;

namespace {

// Builds orders with parts, services and fiscal documents in chosen situations and compares what
// TOSFaturamento derives from those rows. The fixture's helpers insert an NF-e or an NFS-e with
// one item and commit at once; the NF-e is tied to the order by a separate update, whereas the
// NFS-e carries the order and item itself. Pending and complete are checked as two separate
// answers, since an order can be neither. The last test covers the tax lookup, which depends only
// on the IBPT rows and the two codes given.
class EstadoFaturamento : public LojaFaturamento
{
protected:
    // Used as the key of both the NFS-e and its single detail row, so the two tables advance
    // together.
    int proximaNFSe = 0;
    void NFe(int codigo, const char* situacao)
    {
        // The code also serves as the document number. The table-driven test passes the order's
        // number, giving each order an NF-e with the same code.
        dados->Executa("INSERT INTO NFE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA) VALUES (?, ?, '1', "
                       "'55', ?, 1)",
                       {codigo, codigo, QString::fromLatin1(situacao)});
        dados->Commit();
    }
    // An NFS-e in `situacao` holding item `item`.
    void NFSe(int os, int item, const char* situacao)
    {
        ++proximaNFSe;
        dados->Executa("INSERT INTO NFSE_MASTER (CODIGO, FK_OS, FKEMPRESA, SITUACAO) VALUES (?, ?, 1, ?)",
                       {proximaNFSe, os, QString::fromLatin1(situacao)});
        dados->Executa("INSERT INTO NFSE_DETALHE (CODIGO, FK_NFSE, FK_OS_DETALHE) VALUES (?, ?, ?)",
                       {proximaNFSe, proximaNFSe, item});
        dados->Commit();
    }
};

TEST_F(EstadoFaturamento, PendenteECompleto)
{
    struct Caso
    {
        const char* nome;
        const char* faturaNFe;
        const char* faturaNFSe;
        bool pecas;            // a registered part on the order
        const char* nfe;       // the NF-e's situation; null: no NF-e; "-": linked row missing
        bool servico;          // a service on the order
        const char* nfse;      // the NFS-e holding it; null: none
        bool pendente, completo;
    };
    // For the NF-e, situations 2 and 7 complete the order, 1, 3, 5 and 6 leave it pending, and 4
    // is neither, which shows that one answer is not the negation of the other. For the NFS-e, 1
    // and 2 already cover the service, while 3 and 4 leave it to be billed. A document the type
    // does not bill is not awaited at all.
    const Caso casos[] = {
        {"sem nada", "S", "S", false, nullptr, false, nullptr, false, true},
        {"pecas sem NF-e", "S", "S", true, nullptr, false, nullptr, true, false},
        {"NF-e aberta", "S", "S", true, "1", false, nullptr, true, false},
        {"NF-e transmitida", "S", "S", true, "2", false, nullptr, false, true},
        {"NF-e em contingencia", "S", "S", true, "7", false, nullptr, false, true},
        {"NF-e cancelada", "S", "S", true, "3", false, nullptr, true, false},
        {"NF-e inutilizada", "S", "S", true, "5", false, nullptr, true, false},
        {"NF-e denegada", "S", "S", true, "6", false, nullptr, true, false},
        {"NF-e duplicada", "S", "S", true, "4", false, nullptr, false, false},
        {"NF-e apagada", "S", "S", true, "-", false, nullptr, true, false},
        {"tipo nao fatura NF-e", "N", "S", true, nullptr, false, nullptr, false, true},
        {"servico sem NFS-e", "S", "S", false, nullptr, true, nullptr, true, false},
        {"servico com NFS-e de teste", "S", "S", false, nullptr, true, "4", true, false},
        {"servico com NFS-e cancelada", "S", "S", false, nullptr, true, "3", true, false},
        {"servico com NFS-e pendente", "S", "S", false, nullptr, true, "1", false, true},
        {"servico autorizado e NF-e transmitida", "S", "S", true, "2", true, "2", false, true},
        {"servico autorizado e NF-e aberta", "S", "S", true, "1", true, "2", true, false},
        {"tipo nao fatura NFS-e", "S", "N", false, nullptr, true, nullptr, false, true},
        {"tipo nao fatura nada", "N", "N", true, nullptr, true, nullptr, false, true},
    };
    int os = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The type row is shared by the orders, so both flags are written again for each case
        // instead of relying on the previous one.
        dados->Executa("UPDATE OS_TIPO SET FATURA_NFE = ?, FATURA_NFSE = ? WHERE CODIGO = 1",
                       {QString::fromLatin1(c.faturaNFe), QString::fromLatin1(c.faturaNFSe)});
        // Each case gets a new order, starting at 101, so rows of earlier cases need no cleaning.
        Ordem(++os, "F", "0");
        // Item codes derive from the order: 101 gives 1011 for the part and 1012 for the service,
        // so they cannot collide between cases.
        if (c.pecas) Item(os * 10 + 1, os, "P", 20, "1", "10");
        if (c.servico) Item(os * 10 + 2, os, "S", 30, "1", "10");
        if (c.nfe) {
            // With "-" the NF-e row is not inserted but the order is still linked below, leaving a
            // link to nothing. That must count as not billed.
            if (QByteArray(c.nfe) != "-") NFe(os, c.nfe);
            dados->Executa("UPDATE OS_MASTER SET FK_NFE = ? WHERE CODIGO = ?", {os, os});
            dados->Commit();
        }
        // Refers to the service item by its derived code, so a case with an NFS-e must also have
        // servico set.
        if (c.nfse) NFSe(os, os * 10 + 2, c.nfse);
        EXPECT_EQ(TOSFaturamento::FaturamentoPendente(*dados, os), c.pendente);
        EXPECT_EQ(TOSFaturamento::FaturamentoCompleto(*dados, os), c.completo);
    }
}

TEST_F(EstadoFaturamento, ServicosPendentes)
{
    Ordem(200, "F", "0");
    Item(2001, 200, "S", 30, "1", "10"); // free
    Item(2002, 200, "S", 30, "1", "10"); // on an authorised NFS-e
    Item(2003, 200, "S", 31, "1", "10"); // on a pending one
    Item(2004, 200, "S", 31, "1", "10"); // on an error one
    Item(2005, 200, "S", 31, "0", "10"); // quantity 0
    Item(2006, 200, "P", 20, "1", "10"); // a part
    NFSe(200, 2002, "2");
    NFSe(200, 2003, "1");
    NFSe(200, 2004, "4");
    // The two are 2001, which has no NFS-e, and 2004, whose NFS-e is in error. 2002 and 2003 are
    // already held, 2005 has no quantity and 2006 is not a service.
    EXPECT_EQ(TOSFaturamento::ServicosPendentesNFSe(*dados, 200), 2);
    // An order that does not exist gives 0 and not an error.
    EXPECT_EQ(TOSFaturamento::ServicosPendentesNFSe(*dados, 9999), 0);
}

TEST_F(EstadoFaturamento, TributoAproximadoPeloNbsOuPeloCodigo)
{
    // The rates are texts and the rows mix the decimal comma ('13,45') with the point ('10.5');
    // both must be read correctly.
    dados->Executa("INSERT INTO IBPT (TIPO, CODIGO, NACIONALFEDERAL, ESTADUAL, MUNICIPAL) VALUES ('2', '0702', '13,45', "
                   "'0', '2,00')");
    dados->Executa("INSERT INTO IBPT (TIPO, CODIGO, NACIONALFEDERAL, ESTADUAL, MUNICIPAL) VALUES ('1', '120011000', "
                   "'10.5', '1', '3')");
    dados->Executa("INSERT INTO IBPT (TIPO, CODIGO, NACIONALFEDERAL, ESTADUAL, MUNICIPAL) VALUES ('2', '1401', '0', '0', "
                   "'0')");
    dados->Commit();
    struct Caso
    {
        const char* nbs;
        const char* lc116;
        bool achou;
        const char* esperado; // fed/est/mun
    };
    // The service code is matched by its first four digits with the leading zero restored, so
    // 7.02, 07.02 and 7.02.01 all reach 0702. The NBS loses its points, turning 1.2001.10.00 into
    // 120011000. An NBS without a row, such as 999999999, falls back to the service code.
    const Caso casos[] = {
        {"", "7.02", true, "13.45/0.00/2.00"},
        {"", "07.02", true, "13.45/0.00/2.00"},
        {"", "7.02.01", true, "13.45/0.00/2.00"},
        {"1.2001.10.00", "7.02", true, "10.50/1.00/3.00"}, // the NBS row comes first
        {"999999999", "7.02", true, "13.45/0.00/2.00"},
        {"", "14.01", false, "0.00/0.00/0.00"},             // a row of zeros
        {"", "9.01", false, "0.00/0.00/0.00"},
        {"", "", false, "0.00/0.00/0.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nbs) + " " + c.lc116);
        // Starting at 9 shows that the outputs are overwritten with zero even when nothing is
        // found.
        Currency fed = C("9"), est = C("9"), mun = C("9");
        EXPECT_EQ(TOSFaturamento::TributoAproximadoServico(*dados, QString::fromLatin1(c.nbs),
                                                          QString::fromLatin1(c.lc116), fed, est, mun),
                  c.achou);
        EXPECT_EQ((fed.toString(2) + '/' + est.toString(2) + '/' + mun.toString(2)).toStdString(), c.esperado);
    }
}

} // namespace
