#pragma once
// A company in São Paulo with the test certificate, its NF-e parameters and a customer, the
// national environment's stand-in (strict) on 127.0.0.1 named by the services file, and a
// pending NFS-e record to issue.
#include "backoffice/nfse/DmNFSe.h"
#include "common/base/Ambiente.h"
#include "common/cripto/Crypt.h"
#include "simulacao/SefinLocal.h"
#include "simulacao/TestPki.h"
#include "tests/support/RaizesDeTeste.h"
#include "tests/support/db/BancoTeste.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace testsupport {

class NFSeBanco : public BancoTeste
{
protected:
    void SetUp() override
    {
        BancoTeste::SetUp();
        // The folder is process-wide, so it is switched to the temporary one before TCrypt::Crypt
        // is called below, and TearDown sets it back to an empty path.
        TCofre::DefinirPasta(cofre.path());
        // Read before SetUp overwrites the variable, so that TearDown can put the old value back
        // for the tests that follow in the same process.
        servicosAntes = qgetenv("FISC_SERVICOS_PASTA");
        dados->idEmpresa = 1;
        dados->Executa("UPDATE OR INSERT INTO CIDADE (CODIGO, DESCRICAO, UF) VALUES (3550308, 'SAO PAULO', 'SP') "
                       "MATCHING (CODIGO)");
        dados->Executa(QStringLiteral("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, IM, UF, CIDADE, ID_CIDADE, "
                                      "ENDERECO, NUMERO, BAIRRO, CEP, FONE, CRT, NFSE_AMBIENTE, NFSE_SERIE_RPS) "
                                      "VALUES (1, ?, 'LOJA', ?, '12345678', 'SP', 'SAO PAULO', 3550308, 'AV PAULISTA', "
                                      "'1000', 'BELA VISTA', '01310100', '1133334444', '1', 0, '1')"),
                       {TestPki::get().razaoSocial, TestPki::get().cnpj});
        dados->Executa(QStringLiteral("INSERT INTO VENDAS_PARAMETROS (EMPRESA, CAMINHO_CERTIFICADO, SENHACERTIFICADO, "
                                      "PATH_NFSE, PATH_SCHEMA_NFSE) VALUES (1, ?, ?, ?, ?)"),
                       {TestPki::get().clientePfxFile, TCrypt::Crypt(QStringLiteral("C"), QString::fromLatin1(TestPki::get().senha)),
                        raiz(), SefinLocal::schemaNFSe(QString())});
        dados->Executa("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, CNPJ, TIPO, ATIVO, CLI, MUNICIPIO, UF, ENDERECO, "
                       "NUMERO, BAIRRO, CEP) VALUES (10, 1, 'CLIENTE SERVICOS LTDA', '11.444.777/0001-61', 'JURÍDICA', "
                       "'S', 'S', 'SAO PAULO', 'SP', 'RUA FUNCHAL', '200', 'VILA OLIMPIA', '04551060')");
        // The counter is inserted only when the company has none for this model and series, and it
        // starts at 0.
        dados->Executa("INSERT INTO CONTADOR_FISCAL (FKEMPRESA, MODELO, SERIE, ULTIMO_NUMERO) SELECT 1, 'RPS', '1', 0 "
                       "FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM CONTADOR_FISCAL WHERE FKEMPRESA = 1 AND "
                       "MODELO = 'RPS' AND SERIE = '1')");
        dados->Commit();

        sefin.setEstrito(true);
        sefin.iniciar();
        QSettings ini(QDir(servicos.path()).filePath(QStringLiteral("FiscNFSeServicos.ini")), QSettings::IniFormat);
        // Both sections get the same local addresses, so either environment leads to sefin.
        for (const char* g : {"Producao", "Homologacao"}) {
            ini.beginGroup(QLatin1String(g));
            ini.setValue(QStringLiteral("Sefin"), sefin.urlSefin());
            ini.setValue(QStringLiteral("Adn"), sefin.urlAdn());
            ini.setValue(QStringLiteral("Parametros"), sefin.urlParametros());
            ini.endGroup();
        }
        // QSettings may delay its writing, and ini lives until the end of SetUp. The sync puts the
        // file on disk before the variable points at it and dm is built.
        ini.sync();
        qputenv("FISC_SERVICOS_PASTA", servicos.path().toLocal8Bit());
        dm = std::make_unique<TDmNFSe>(*dados);
        dm->FiscNFSe().Config().esperasRecuperacaoMs = {0};
    }
    void TearDown() override
    {
        sefin.liberar();
        // A fault noted on a request fails the test here, even when the test's own checks passed.
        for (const auto& r : sefin.requisicoes()) EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join('\n').toStdString();
        // dm was built on *dados, so it is destroyed while the base fixture still has the
        // database.
        dm.reset();
        // qgetenv gives a null array for an unset variable and an empty one for a variable set to
        // nothing; the null case must unset it again.
        if (servicosAntes.isNull())
            qunsetenv("FISC_SERVICOS_PASTA");
        else
            qputenv("FISC_SERVICOS_PASTA", servicosAntes);
        TCofre::DefinirPasta({});
        BancoTeste::TearDown();
    }

    QString raiz() const { return pasta.filePath(QStringLiteral("NFSe")); }

    // A pending record of one service (LC 116 14.01) for the customer.
    int novoRegistro(int rps, const QString& valor = QStringLiteral("180.00"), const QString& retido = QStringLiteral("N"))
    {
        const int codigo = dados->Valor("SELECT COALESCE(MAX(CODIGO), 0) + 1 FROM NFSE_MASTER").toInt();
        // The ISS columns are fixed at 2.5 and 4.5, which agree with the default value: 180.00 x
        // 2.5 % = 4.50. Another valor changes VALOR_SERVICOS alone, so VALOR_ISS still reads 4.5.
        dados->Executa(QStringLiteral("INSERT INTO NFSE_MASTER (CODIGO, FK_OS, FK_CLIENTE, FKEMPRESA, NUMERO_RPS, "
                                      "SERIE_RPS, DATA_EMISSAO, COMPETENCIA, COD_SERVICO_LC116, DISCRIMINACAO, "
                                      "VALOR_SERVICOS, ALIQ_ISS, VALOR_ISS, ISS_RETIDO, COD_NBS, SITUACAO) "
                                      "VALUES (?, 0, 10, 1, ?, '1', CURRENT_DATE, CURRENT_DATE, '14.01', "
                                      "'TROCA DE TELA - 1 x 180,00 = 180,00;', ?, 2.5, 4.5, ?, '120011000', '1')"),
                       {codigo, rps, valor, retido});
        dados->Commit();
        return codigo;
    }
    QString coluna(int codigo, const char* c)
    {
        // A column name cannot be bound as a parameter, so c goes into the SQL text, while the
        // code is bound. Trimming drops the padding of fixed-width columns.
        return dados->Valor(QStringLiteral("SELECT %1 FROM NFSE_MASTER WHERE CODIGO = ?").arg(QLatin1String(c)), {codigo})
            .toString()
            .trimmed();
    }

    QTemporaryDir cofre, servicos;
    QByteArray servicosAntes;
    RaizesDeTeste raizes;
    SefinLocal sefin;
    std::unique_ptr<TDmNFSe> dm;
};

} // namespace testsupport
