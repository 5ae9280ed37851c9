// The whole signed NFC-e the builder makes for a sale, compared byte for byte with the text kept in
// goldens/ (the signature value and the certificate, which change with the test key, blanked).
// One sale per kind of document: parties, items and their groups, taxes, totals, payments,
// technical contact, additional information, form of issue. FISC_GRAVAR_GOLDENS=1 writes the
// files instead of comparing.
#include "tests/support/emissao/EmissaoFixture.h"

#include <QFile>
#include <QRegularExpression>

#include <functional>
#include <map>

namespace {

// Builds the path from FISC_GOLDENS_NFCE, which must be defined at compile time as a string
// literal because it is joined to "/" by literal concatenation. The case name becomes the file
// name, so renaming a case also means renaming its golden.
QString golden(const QString& nome)
{
    return QStringLiteral(FISC_GOLDENS_NFCE "/") + nome + QStringLiteral(".xml");
}

// The parts of a signed document that depend on the key of this run.
QString semPartesDaChave(QString xml)
{
    // `[^<]*` also accepts line breaks inside the base64 text but cannot run past the closing tag.
    // Only these two elements are replaced, so the digest and the rest of the signature block stay
    // in the comparison.
    static const QRegularExpression valor(QStringLiteral("<SignatureValue>[^<]*</SignatureValue>"));
    static const QRegularExpression certificado(QStringLiteral("<X509Certificate>[^<]*</X509Certificate>"));
    // The element is kept with "-" as its content, so a document that lost its signature value
    // would still differ from the golden.
    xml.replace(valor, QStringLiteral("<SignatureValue>-</SignatureValue>"));
    xml.replace(certificado, QStringLiteral("<X509Certificate>-</X509Certificate>"));
    return xml;
}

// Returns void because ASSERT_TRUE needs it. A fatal failure here ends this helper and not the
// calling test, so the call belongs at the end of the test.
void compararGolden(const QString& obtido, const QString& arquivo)
{
    // Recording returns before anything is compared, so a run in this mode says nothing about
    // differences. An unset or non-numeric variable reads as 0 and leads to the comparison.
    if (qEnvironmentVariableIntValue("FISC_GRAVAR_GOLDENS") == 1) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Neither open uses text mode, so line ends are written and read back unchanged on every
        // platform.
        f.write(obtido.toUtf8());
        return;
    }
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "golden ausente: " << arquivo.toStdString();
    const QString esperado = QString::fromUtf8(f.readAll());
    if (esperado == obtido) return;
    // Finds the first differing position. When one text is a prefix of the other, the loop stops
    // at the length of the shorter one, and that is the position reported.
    qsizetype i = 0;
    while (i < esperado.size() && i < obtido.size() && esperado[i] == obtido[i]) ++i;
    // Starts the excerpt up to 60 characters before the difference, and each excerpt has at most
    // 160. A difference at 500 shows 440 to 599; one at 20 is clamped to start at 0.
    const qsizetype de = std::max<qsizetype>(0, i - 60);
    ADD_FAILURE() << arquivo.toStdString() << ": difere na posicao " << i << "\n  esperado: ..."
                  << esperado.mid(de, 160).toStdString() << "\n  obtido:   ..." << obtido.mid(de, 160).toStdString();
}

// The parameter is both a key of casos() and the name of a golden file. The database, engine,
// builder, clock and alert list come from the fixture.
class NFCeMontarGolden : public EmissaoFixture, public testing::WithParamInterface<const char*>
{
protected:
    // What each sale needs besides its receipt rows; the build's form of issue.
    struct Caso
    {
        // Runs before the build and must leave a receipt for the given sale, because the test
        // reads the receipt number back from NFCE_MASTER.
        std::function<void(int venda)> preparar;
        // Read only when `contingencia` is false; the other path sets the form of issue on the
        // builder directly.
        TStatusEmissaoNFCe status = TStatusEmissaoNFCe::Online;
        bool contingencia = false; // rebuilt offline after a send without answer
    };

    // Creates the closures of all the cases on each call but runs none of them, so a case has no
    // effect on the database until the test calls its `preparar`.
    std::map<QString, Caso> casos()
    {
        std::map<QString, Caso> c;
        c["balcao_cpf_dinheiro_cartao_tef"] = {[this](int v) {
            // The items come to 25.00 + 8.50 - 0.50 + 7.90 = 40.90. The payments of 20.10 and
            // 20.90 make 41.00, and the last argument is the 0.10 of change that closes the gap.
            cupom(v, 501, {{1, "2", "25.00"}, {2, "1", "8.50", "0.50"}, {3, "1", "7.90"}}, "529.982.247-25", "0.10");
            pagamento(v, 1, "20.10");
            pagamento(v, 2, "20.90",
                      {{"FEZ_TEF", "S"},
                       {"TIPO_TEF", "2"},
                       {"BANDEIRA", "VISA CREDITO"},
                       {"REDECNPJ", "01.027.058/0001-91"},
                       {"CODIGOAUTORIZACAO", "A1B2C3"}});
        }};
        c["cliente_identificado_lote_grade"] = {[this](int v) {
            exec(
                "INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO, CNPJ, FONE1, CEP, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF) "
                "VALUES (7, 'MARIA DA SILVA', 'S', 'S', '529.982.247-25', '(11) 9999-8888', '01310100', 'AV PAULISTA', '1000', "
                "'BELA VISTA', 3550308, 'SAO PAULO', 'SP')");
            exec("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, TAMANHO, COR) VALUES (31, 2, 'G', 'AZUL')");
            exec("INSERT INTO ESTOQUE_LOTE (CODIGO, FK_PRODUTO, NUMERO_LOTE, DT_FABRICACAO, DT_VALIDADE, QTD) "
                 "VALUES (41, 3, 'L2026-07', '2026-01-15', '2027-01-15', 10)");
            exec("UPDATE PRODUTO SET MEDIDAS = '900 ML' WHERE CODIGO = 3");
            // cupom() returns the receipt's own key, which is not the number 502. The detail rows
            // and NFCE_MASTER are addressed by this key, VENDAS_MASTER by the sale code `v`. The
            // net total is 10.00 + 30.00 - 1.00 + 15.80 = 54.80, the amount paid below.
            const int codigo =
                cupom(v, 502, {{1, "1", "10.00"}, {2, "3", "30.00", "1.00"}, {3, "2", "15.80"}}, "529.982.247-25");
            // Grade and lot can be linked only after cupom() has created the rows. Item 2 sells
            // product 2, the owner of grade 31, and item 3 sells product 3, the owner of lot 41.
            exec("UPDATE NFCE_DETALHE SET FK_GRADE = 31 WHERE FKVENDA = ? AND ITEM = 2", {codigo});
            exec("UPDATE NFCE_DETALHE SET FK_LOTE = 41 WHERE FKVENDA = ? AND ITEM = 3", {codigo});
            exec("UPDATE VENDAS_MASTER SET ID_CLIENTE = 7 WHERE CODIGO = ?", {v});
            exec("UPDATE NFCE_MASTER SET ID_CLIENTE = 7 WHERE CODIGO = ?", {codigo});
            dados->Commit();
            pagamento(v, 3, "54.80",
                      {{"FEZ_TEF", "S"}, {"TIPO_TEF", "1"}, {"BANDEIRA", "MASTERCARD"}, {"PGWEB_RECNUM", "998877"}});
        }};
        c["cst20_desoneracao_responsavel_tecnico"] = {[this](int v) {
            // The Firebird upsert gives the same result whether or not the SP row already exists.
            exec("UPDATE OR INSERT INTO TABELA_ICMS (ORIGEM, SP) VALUES ('SP', 18) MATCHING (ORIGEM)");
            exec("UPDATE PRODUTO SET COD_BENEFICIO = 'SP123456', MOTIVO_DESONERACAO = 9, ORIGEM = 2 WHERE CODIGO = 2");
            // The company's switch is turned on along with the row inserted next, so this sale has
            // both the setting and the contact data.
            exec("UPDATE EMPRESA SET RESPONSAVEL_TECNICO = 'S' WHERE CODIGO = 1");
            exec(
                "INSERT INTO RESPONSAVEL_TECNICO (CODIGO, CNPJ, NOME, EMAIL, TELEFONE, IDCSRT) "
                "VALUES (1, '11.222.333/0001-81', 'SUPORTE FISCAL', 'suporte@exemplo.com.br', '(11) 4000-1234', '01')");
            dados->Commit();
            cupom(v, 503, {{1, "1", "40.00", "0", "020"}, {2, "2", "20.00"}});
            pagamento(v, 1, "60.00");
        }};
        c["simples_nacional_csosn"] = {[this](int v) {
            empresa("CRT", 1);
            // With CRT 1 the sixth field of each item, the CSOSN, is what sets the two lines
            // apart: 102 and 500. The fifth, the CST, is 000 in both.
            cupom(v, 504,
                  {{1, "1", "12.00", "0", "000", "102", nullptr, "0"},
                   {2, "1", "8.00", "0", "000", "500", nullptr, "0"}});
            pagamento(v, 1, "20.00");
        }};
        c["glp_cst61"] = {[this](int v) {
            produto(4, "GAS LIQUEFEITO P13", "SEM GTIN", "27111910", "5656", "0", "060");
            // The product's own rate is left at zero. MontarNFCeTest builds the same sale and
            // shows the outcome: CST 61 at 1.2571 per kg, so 13 kg give 16.34.
            exec(
                "UPDATE PRODUTO SET COMBUSTIVEL = 'S', ANP = '210203001', ADREMICMSRET = '0', GLP = 100, PESO_LIQ = 13 WHERE CODIGO = 4");
            cupom(v, 505, {{4, "13", "130.00", "0", "060", "102", nullptr, "0"}});
            pagamento(v, 1, "130.00");
        }};
        c["combustiveis_cst15_e_53"] = {[this](int v) {
            produto(5, "OLEO DIESEL S10", "SEM GTIN", "27101921", "5656", "0", "015");
            exec(
                "UPDATE PRODUTO SET COMBUSTIVEL = 'S', ANP = '820101034', ADREMICMSRET = '1.1200', PBIO = 14, GNN = 10, "
                "FATOR_CONV_TRIBUTAVEL = 1, UNIDADE_TRIBUTAVEL = 'L' WHERE CODIGO = 5");
            produto(6, "ETANOL HIDRATADO", "SEM GTIN", "22071090", "5656", "0", "053");
            exec(
                "UPDATE PRODUTO SET COMBUSTIVEL = 'S', ANP = '810101001', ADREMICMSRET = '0.3500', PERC_DIF_MONO = 33.33, GNI = 5 "
                "WHERE CODIGO = 6");
            // One receipt holds both fuels, so the totals of the document cover two different
            // CSTs. The payment is 243.00 + 90.00 = 333.00.
            cupom(v, 506, {{5, "40.5", "243.00", "0", "015"}, {6, "20", "90.00", "0", "053"}});
            pagamento(v, 1, "333.00");
        }};
        c["reforma_monofasico_padrao"] = {[this](int v) {
            // Only product 1 gets the single-phase class, so the second item keeps its own and the
            // document mixes the two. QTD_BC_MONO at zero makes the quantity sold the base, here
            // 3.
            exec("UPDATE PRODUTO SET CCLASSTRIB = '620001', CST_IBS_CBS = '620', QTD_BC_MONO = 0, AD_REM_IBS_UF = 0.1, "
                 "AD_REM_IBS_MUN = 0.05, AD_REM_CBS = 0.2 WHERE CODIGO = 1");
            dados->Commit();
            cupom(v, 507, {{1, "3", "30.00"}, {2, "1", "9.00"}});
            pagamento(v, 1, "39.00");
        }};
        c["producao_antes_da_reforma"] = {[this](int v) {
            // AMBIENTE 0 is production, where the reform groups start on 1 April 2026. The clock
            // is set to the evening before, the last day without them.
            parametro("AMBIENTE", 0);
            relogio = horaSP(QDate(2026, 3, 31), QTime(18, 0));
            cupom(v, 508, {{1, "1", "100.00"}, {2, "2", "10.00"}}, "529.982.247-25");
            pagamento(v, 1, "110.00");
        }};
        c["todas_as_letras_de_pagamento"] = {[this](int v) {
            const char* letras = "DQCEFTNXVRPBIOAZ";
            // Each letter gets its own payment form, with codes 100 to 115, apart from the low
            // codes used by the other sales. The loop ends at the string's terminating zero.
            for (int i = 0; letras[i]; ++i) {
                const std::string l(1, letras[i]);
                forma(100 + i, ("FORMA " + l).c_str(), l.c_str(), "X");
            }
            // Sixteen items of 1.00 match the sixteen payments of 1.00. Adding a letter means
            // adding an item too, or the totals no longer agree.
            cupom(v, 509, std::vector<Item>(16, Item{2, "1", "1.00"}));
            for (int i = 0; letras[i]; ++i)
                pagamento(v, 100 + i, "1.00",
                          letras[i] == 'A' ? QVariantMap{{"FEZ_TEF", "S"}, {"TIPO_TEF", "1"}, {"BANDEIRA", "ELO"}}
                                           : QVariantMap{});
        }};
        c["vinculacao_ceara"] = {[this](int v) {
            empresa("UF", "CE");
            empresa("OBRIG_VINC_PAG", "S");
            cupom(v, 510, {{1, "1", "30.00"}});
            // The three payments differ in what they carry: acquirer data with a padded NSU, a
            // payee document of 11 digits, and a PIX code.
            pagamento(v, 2, "10.00",
                      {{"CNPJ_ADQUIRENTE", "01027058000191"},
                       {"NSU", " 123456 "},
                       {"ID_TERM_PAG", "POS-77"},
                       {"CNPJ_PAG", "11222333000181"},
                       {"BANDEIRA", "MASTERCARD"}});
            pagamento(v, 3, "10.00", {{"CNPJ_PAG", "52998224725"}, {"CODIGOAUTORIZACAO", "XYZ"}});
            pagamento(v, 5, "10.00", {{"CODIGOPAGAMENTOPIX", "E12345678202606101000abcdefghijk"}});
        }};
        c["totais_diferentes_um_pagamento_em_dinheiro"] = {[this](int v) {
            cupom(v, 511, {{1, "1", "10.00"}});
            // The sale now says 10.01 while the receipt still says 10.00. The payments add up to
            // 10.01, so it is the receipt that disagrees, and the alert this raises becomes part
            // of the golden.
            exec("UPDATE VENDAS_MASTER SET TOTAL = 10.01 WHERE CODIGO = ?", {v});
            dados->Commit();
            pagamento(v, 2, "5.01");
            pagamento(v, 5, "5.00");
        }};
        c["documento_so_de_zeros_e_contingencia_manual"] = {[this](int v) {
                                                                cupom(v, 512, {{1, "1", "10.00"}}, "000.000.000-00");
                                                                pagamento(v, 1, "10.00");
                                                            },
                                                            TStatusEmissaoNFCe::ContingenciaManual};
        c["contingencia_apos_envio_sem_resposta"] = {
            [this](int v) {
                cupom(v, 513, {{1, "1", "10.00"}, {3, "1", "7.90"}}, "529.982.247-25");
                pagamento(v, 1, "17.90");
            },
            TStatusEmissaoNFCe::Offline, true};
        return c;
    }
};

TEST_P(NFCeMontarGolden, DocumentoAssinadoIgualAoGuardado)
{
    const QString nome = QString::fromLatin1(GetParam());
    const auto todos = casos();
    const Caso& c = todos.at(nome);
    constexpr int venda = 90;
    c.preparar(venda);
    if (c.contingencia) {
        // Contingency is set by hand on a new builder, before MontarNFCe runs: no status query,
        // form "OFF", offline flag on. The alert hook fills the fixture's list, because that list
        // is written into the golden.
        montador = std::make_unique<TMontarNFCe>(*dados, *motor);
        montador->ConsultarEmissao = false;
        montador->TipoEmissao = QStringLiteral("OFF");
        montador->voffline = true;
        montador->Alertar = [this](int cupom, int v, const QString& m) {
            alertas << QStringLiteral("%1/%2: %3").arg(cupom).arg(v).arg(m);
        };
        // The number is looked up by sale code, so each case states it once, in its cupom() call.
        montador->MontarNFCe(lerVenda(venda),
                             dados->Valor("SELECT NUMERO FROM NFCE_MASTER WHERE FK_VENDA = ?", {venda}).toString());
    } else {
        montar(venda, dados->Valor("SELECT NUMERO FROM NFCE_MASTER WHERE FK_VENDA = ?", {venda}).toInt(), c.status);
    }
    const QString xml = assinadaValida();
    // Alerts follow the XML after a line break, so a new, lost or reworded alert fails the case as
    // well. Without alerts the text still ends in that line break.
    compararGolden(semPartesDaChave(xml) + QStringLiteral("\n") + alertas.join(QLatin1Char('\n')), golden(nome));
}

// The names repeat the keys of casos() by hand. A case missing from this list does not run. They
// also serve as test names, so they must keep to ASCII letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Vendas, NFCeMontarGolden,
                         testing::Values("balcao_cpf_dinheiro_cartao_tef", "cliente_identificado_lote_grade",
                                         "cst20_desoneracao_responsavel_tecnico", "simples_nacional_csosn", "glp_cst61",
                                         "combustiveis_cst15_e_53", "reforma_monofasico_padrao",
                                         "producao_antes_da_reforma", "todas_as_letras_de_pagamento",
                                         "vinculacao_ceara", "totais_diferentes_um_pagamento_em_dinheiro",
                                         "documento_so_de_zeros_e_contingencia_manual",
                                         "contingencia_apos_envio_sem_resposta"),
                         [](const testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

} // namespace
