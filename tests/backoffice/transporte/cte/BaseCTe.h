/*
 * Prepares settings and rows for CT-e tests and offers helpers that fill in a road CT-e or a CT-e
 * OS. SetUp writes the settings and the rows first; moduloCTe then creates the module when a test
 * first asks for it, and TearDown drops it before the base class closes the database. The codes
 * passed by compor and comporOS refer to the rows SetUp inserts, and comporOS also needs
 * prepararOS to have run. compor saves its row, while comporOS leaves saving to the test.
 */
#pragma once
// A company that issues road CT-e (São Paulo, homologation, the test certificate's CNPJ, the
// official CT-e schemas, files under the test folder) against the local tax authority in strict
// mode over mutual TLS, with one remitter, one recipient, a traction unit with a trailer, a
// carrier and the transport CFOP; the CT-e module over the test's data module.
#include "backoffice/transporte/cte/CTeOS.h"
#include "backoffice/transporte/cte/EdicaoCTe.h"
#include "backoffice/transporte/dados/DmCTe.h"
#include "simulacao/TestPki.h"
#include "tests/support/dmnfe/BaseSefaz.h"

#include <QDir>

namespace ctetestes {

inline const QString kSchemas = QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/cte/v4.00_NT2025.001_v1.10/");

// Element `tag` of a document, whole, with the CT-e namespace declared (a modal checked alone).
inline QString elemento(const QString& xml, const QString& tag)
{
    // Matches only an opening tag without attributes, and takes the text up to the first closing
    // tag after it.
    const qsizetype i = xml.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
    const QString fim = QStringLiteral("</") + tag + QLatin1Char('>');
    const qsizetype f = xml.indexOf(fim, i);
    // Either tag missing gives an empty string, which callers can test before validating.
    if (i < 0 || f < 0) return {};
    QString e = xml.mid(i, f + fim.size() - i);
    // Replaces just the opening "<tag", for rodoOS the first 7 characters, and leaves its ">" in
    // place. Inside the document the element inherits the namespace from an ancestor; cut out
    // without it, it would not match the schema.
    return e.replace(0, tag.size() + 1, QLatin1Char('<') + tag + QStringLiteral(" xmlns=\"http://www.portalfiscal.inf.br/cte\""));
}

// The three keys carry the CNPJ of the remitter inserted in SetUp and the document numbers 123,
// 124 and 125, the same numbers compor gives its first three documents.
inline const QString kChaveNFe1 = QStringLiteral("35261211444777000161550010000001231000001230");
inline const QString kChaveNFe2 = QStringLiteral("35261211444777000161550010000001241000001245");
inline const QString kChaveNFe3 = QStringLiteral("35261211444777000161550010000001251000001250");

class BaseCTe : public testenfce::BaseSefaz
{
protected:
    void SetUp() override
    {
        BaseSefaz::SetUp();
        definir(QStringLiteral("PATH_SCHEMA_CTE"), QStringLiteral(FISC_SHARED_DATA_DIR "/schemas/cte/v4.00_NT2025.001_v1.10/"));
        // In this setting 1 selects taHomologacao and 0 selects taProducao.
        definir(QStringLiteral("AMBIENTE"), 1);
        definir(QStringLiteral("UF"), QStringLiteral("SP"));
        definir(QStringLiteral("CTE_SERIE"), 1);
        definir(QStringLiteral("PATH_ENVIADAS_CTE"), pasta.filePath(QStringLiteral("cte")));
        definir(QStringLiteral("PATH_SALVAR_CTE"), pasta.filePath(QStringLiteral("cte-msg")));
        definir(QStringLiteral("PATH_EVENTO_CTE"), pasta.filePath(QStringLiteral("cte-evento")));
        definir(QStringLiteral("PATH_PDF_CTE"), pasta.filePath(QStringLiteral("cte-pdf")));
        // An UPDATE, so company 7 must already exist from the base SetUp. Its CNPJ is read from
        // the test certificate so that issuer and signer agree.
        dados->Executa("UPDATE EMPRESA SET CNPJ = ?, IE = '111.111.111.119', ID_UF = 35, RAZAO = 'TRANSPORTES TESTE LTDA', "
                       "FANTASIA = 'TRANSPORTES TESTE', ENDERECO = 'RUA DAS FLORES', NUMERO = '100', BAIRRO = 'CENTRO', "
                       "CEP = '01001000', FONE = '(11) 3333-4444', CRT = 3 WHERE CODIGO = 7",
                       {testsupport::TestPki::get().cnpj});
        // Opened again after the UPDATE, so that the company is read with its new data.
        dados->AbreEmpresa();
        // UPDATE OR INSERT works whether or not the base data already has the row; the recipient
        // and the end of the route use this city code.
        dados->Executa("UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF, CODUF) VALUES (3304557, 'Rio de Janeiro', 'RJ', 33) "
                       "MATCHING (CODIGO)");
        dados->Executa("UPDATE OR INSERT INTO CFOP (CODIGO, DESCRICAO, ATIVO, TIPO) VALUES (5353, "
                       "'PRESTACAO DE SERVICO DE TRANSPORTE A ESTABELECIMENTO COMERCIAL', 'S', 'S') MATCHING (CODIGO)");
        dados->Executa("UPDATE OR INSERT INTO CFOP (CODIGO, DESCRICAO, ATIVO, TIPO) VALUES (1353, 'AQUISICAO DE TRANSPORTE', 'S', 'E') "
                       "MATCHING (CODIGO)");
        dados->Executa("INSERT INTO CTE_REMETENTE (CODIGO, NOME, CNPJ, IE, CONTRIBUINTE, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, "
                       "CEP, UF, FK_EMPRESA) VALUES (1, 'REMETENTE EXEMPLO LTDA', '11.444.777/0001-61', '111.111.111.119', 'S', "
                       "'AV PAULISTA', '1000', 'BELA VISTA', 3550308, 'Sao Paulo', '1310100', 'SP', 7)");
        // The recipient is a natural person: a CPF in the CNPJ column and no state registration,
        // which exercises the other branch from the remitter.
        dados->Executa("INSERT INTO CTE_DESTINATARIO (CODIGO, NOME, CNPJ, IE, PESSOA, ENDERECO, NUMERO, BAIRRO, ID_CIDADE, CIDADE, "
                       "CEP, UF, FK_EMPRESA) VALUES (1, 'DESTINATARIO EXEMPLO', '390.533.447-05', '', 'FÍSICA', 'RUA DO OUVIDOR', "
                       "'50', 'CENTRO', 3304557, 'Rio de Janeiro', '20040030', 'RJ', 7)");
        dados->Executa("INSERT INTO VEICULOS_CAVALO (PLACA, DESCRICAO, UF, RENAVAM, RNTC, TIPO, CARROCERIA, TARA, PESO, ATIVO) "
                       "VALUES ('ABC1D23', 'CAVALO VOLVO', 'SP', '12345678901', '12345678', 3, 2, 8000, 30000, 'S')");
        // The trailer is tied to the tractor by plate, not by code, so PLACA_CAVALO must equal the
        // PLACA inserted above.
        dados->Executa("INSERT INTO VEICULOS_REBOQUE (CODIGO, PLACA_CAVALO, PLACA, UF, RENAVAM, CARROCERIA, TARA, PESO) "
                       "VALUES (1, 'ABC1D23', 'XYZ9A87', 'SP', '9876543210', 2, 5000, 25000)");
        dados->Executa("INSERT INTO TRANSPORTADORA (CODIGO, NOME, CNPJ, ATIVO, EMPRESA) VALUES (1, 'JOSE MOTORISTA', '39053344705', 'S', 7)");
    }
    void TearDown() override
    {
        // The module holds a reference to *dados. Left to the fixture's destructor, it would be
        // destroyed only after the base TearDown.
        cte.reset();
        BaseSefaz::TearDown();
    }

    // Created on the first call, so a test can change settings before then; later calls return the
    // same object with its service file directory and timeout already set.
    TdmCTe& moduloCTe()
    {
        if (!cte) {
            cte = std::make_unique<TdmCTe>(nullptr, *dados);
            cte->FiscCTe.Configuracoes().Arquivos().SetIniServicos(diretorio);
            cte->FiscCTe.Configuracoes().WebServices().SetTimeOut(20000);
        }
        return *cte;
    }

    // A complete CT-e of 150,00 (ICMS 00 at 12 %) from the remitter to the recipient, saved, with
    // `documentos` NF-e keys.
    void compor(transporte::TEdicaoCTe& e, int documentos = 1)
    {
        e.Novo();
        e.Define("CFOP", 5353);
        e.Define("FK_REMETENTE", 1);
        e.Define("FK_DESTINATARIO", 1);
        e.Define("FK_VEICULO", "ABC1D23");
        e.Define("FKTRANSPORTADOR", 1);
        e.Define("CODMUNINI", 3550308);
        e.Define("UFINI", "SP");
        e.Define("CODMUNFIM", 3304557);
        e.Define("UFFIM", "RJ");
        e.Define("DATA_ENTREGA", QDate(2027, 1, 10));
        e.Define("CST_ICMS", "00");
        e.Define("BASE_ICMS", QVariant::fromValue(Currency::fromInt(150)));
        e.Define("ALIQUOTA_ICMS", QVariant::fromValue(Currency::fromInt(12)));
        // Comes after the CST, base and rate it works from: 12 % of 150,00 is 18,00.
        e.CalcularICMS();
        e.Define("VALOR_SERVICO", QVariant::fromValue(Currency::fromInt(150)));
        e.Define("RECEBIDO", QVariant::fromValue(Currency::fromInt(150)));
        e.Define("VALOR_CARGA", QVariant::fromValue(Currency::fromInt(1000)));
        // Raw values count ten-thousandths, so 1255000 is 125,5.
        e.Define("QTD", QVariant::fromValue(Currency::fromRaw(1255000)));
        e.Define("METRAGEM", "1");
        e.Define("OBS_CONTRIBUINTE", "ENTREGAR NO PERIODO DA MANHA");
        // The row is saved before its documents are added. If this fails, only compor returns and
        // the calling test continues.
        ASSERT_TRUE(e.GravarLinha());
        const QString chaves[] = {kChaveNFe1, kChaveNFe2, kChaveNFe3};
        for (int i = 0; i < documentos; ++i) {
            const int d = e.NovoDocumento();
            e.Documento(d).numero = 123 + i;
            e.Documento(d).descricao = QStringLiteral("MOVEIS DE ESCRITORIO %1").arg(i + 1);
            // From the fourth document on the keys repeat while the numbers go on: number 126 gets
            // the key of 123 again.
            e.Documento(d).chave = chaves[i % 3];
            e.Documento(d).qtd = Currency::fromInt(2);
            // Three decimals on purpose: two units make 200,01, while a price rounded to cents
            // first would give 200,02 or 200,00.
            e.Documento(d).preco = Currency::fromRaw(1000050); // 100,005
            e.GravarDocumento(d);
        }
    }

    // Reads the stored row, not the editor, so it shows what was really written; a code without a
    // row gives an empty string.
    QString situacao(int codigo) { return dados->Valor("SELECT SITUACAO FROM CTE_MASTER WHERE CODIGO = ?", {codigo}).toString(); }

    // The CT-e OS's taker (a school) and the carrier's plate.
    void prepararOS()
    {
        dados->Executa("INSERT INTO TOMADOR (CODIGO, RAZAO, FANTASIA, CNPJ, IE, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, CEP, UF, "
                       "FKEMPRESA) VALUES (1, 'ESCOLA EXEMPLO LTDA', 'ESCOLA EXEMPLO', '11.444.777/0001-61', '111.111.111.119', "
                       "'AV PAULISTA', '1000', 'BELA VISTA', 3550308, 'Sao Paulo', '1310100', 'SP', 7)");
        // Changes the carrier that SetUp inserted, so it has to run after it; the plate is that of
        // the tractor.
        dados->Executa("UPDATE TRANSPORTADORA SET PLACA = 'ABC1D23', RENAVAM = '12345678901', UFPLACA = 'SP' WHERE CODIGO = 1");
    }
    // A complete charter of 350,00 from São Paulo to Rio de Janeiro with TAF only (not saved).
    void comporOS(transporte::TEdicaoCTeOS& e)
    {
        e.Novo();
        e.Define("FKTOMADOR", 1);
        e.Define("FKTRANSPORTADOR", 1);
        e.Define("CFOP", 5353);
        // Sets the municipality of origin, CODMUNINI, which the save requires; the destination on
        // the next line does the same for CODMUNFIM.
        e.DefineOrigem(3550308);
        e.DefineDestino(3304557);
        // Given in small letters because Define turns it into capitals; its 27 characters stay
        // under the 30 at which the text is cut.
        e.Define("DESCRICAOSERVICO", "fretamento excursao escolar");
        e.Define("QTD", QVariant::fromValue(Currency::fromInt(40)));
        e.Define("TOTAL", QVariant::fromValue(Currency::fromInt(350)));
        e.Define("RECEBIDO", QVariant::fromValue(Currency::fromInt(350)));
        e.Define("VTOTTIRB", "12,50");
        // Exactly the 12 characters Define keeps. NROREGESTADUAL stays empty, so the document must
        // leave that element out.
        e.Define("TAF", "123456789012");
        e.Define("XSEG", "seguradora exemplo");
        e.Define("NAPOLICE", "AP-1");
    }

    // Null until moduloCTe is first called.
    std::unique_ptr<TdmCTe> cte;
};

} // namespace ctetestes
