/*
 * Sets up a database, folders and a fixed clock in which remittances can be generated and returns
 * read, with the same outcome on each run. SetUp installs the clock, connects, inserts companies
 * and customers and then writes the collection settings; a test adds receivables with receber and
 * turns them into a saved remittance with nova. The services work on one shared connection, d, and
 * on cbr, which is built over it, so cbr has to be released first. Helpers that query the tables
 * let a test check what was stored rather than what an object remembers.
 */
#pragma once
// The remittance and return tests' shop: company 1 (and a branch 2), three customers (one with a
// 12-digit document), the collection settings of Sicoob or Banco do Brasil with folders of the
// test's own, boleto receivables, an injected clock.
#include "backoffice/finance/boleto/DtmCBR.h"
#include "backoffice/finance/boleto/remessa/RemessaBoleto.h"
#include "common/base/Ambiente.h"
#include "common/dados/ExcecoesDados.h"
#include "tests/support/db/BancoTeste.h"
#include "tests/support/db/ServidorTeste.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace remessateste {

// Screens and printouts show this moment as 28/12/2026 09:05:01, so changing it breaks the texts
// the tests expect.
inline const QDateTime kAgora(QDate(2026, 12, 28), QTime(9, 5, 1));

// An unreadable or absent file gives the same empty array as an empty one; a test that must tell
// them apart has to check that the file exists.
inline QByteArray ler(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns the stored bytes for the caller to compare with gerado. With FISC_GRAVAR_GOLDENS set it
// first overwrites the stored copy with gerado, so in that mode the comparison matches and the new
// copy has to be read by a person.
inline QByteArray golden(const QString& nome, const QByteArray& gerado)
{
    const QString arq = QStringLiteral(FISC_REMESSA_ARQUIVOS "/") + nome;
    if (qEnvironmentVariableIsSet("FISC_GRAVAR_GOLDENS")) {
        QFile f(arq);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(gerado);
    }
    return ler(arq);
}

// The company's settings: Sicoob (cooperative 4327, client 1234567) or Banco do Brasil (agreement
// 1234567, wallet 17), CNAB files, 2% fine and 1% a month interest.
inline void configurar(TDados& d, const QString& pasta, const QString& banco, const QString& cnab)
{
    // The whole row is replaced, and neither INSERT fills ID_CONTA_BANCO, so a test that needs the
    // bank account must set it again after calling configurar.
    d.Executa("DELETE FROM CBR_CONFIG");
    // Any other value of banco, not just "cobBancoSicoob", takes the Sicoob branch.
    if (banco == "cobBancoDoBrasil")
        d.Executa("INSERT INTO CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CODBANCO, CNAB, AGENCIA, AGENCIAD, CONTA, CONTADIG, "
                  "CONVENIO, CARTEIRA, DIRENVIA, DIRRECEBE, FORMA_REGISTRO, LOCALPAGTO, PERC_MULTA, PERC_JUROS_MES, "
                  "ESPECIEDOC) VALUES (1, 'cobBancoDoBrasil', 1, ?, 1234, '3', '12345678', '9', '1234567', '17', ?, ?, 'C', "
                  "'PAGAVEL EM QUALQUER BANCO', 2, 1, 'DM')",
                  {cnab, pasta + "/Remessa", pasta + "/Retorno"});
    else
        d.Executa("INSERT INTO CBR_CONFIG (ID_EMPRESA, TIPOCOBRANCA, CODBANCO, CNAB, AGENCIA, AGENCIAD, CONTA, CONTADIG, "
                  "CODCEDENTE, CARTEIRA, MODALIDADE, DIRENVIA, DIRRECEBE, FORMA_REGISTRO, LOCALPAGTO, PERC_MULTA, "
                  "PERC_JUROS_MES, ESPECIEDOC) VALUES (1, 'cobBancoSicoob', 756, ?, 4327, '0', '123456', '7', '1234567', "
                  "'1', '01', ?, ?, 'C', 'PAGAVEL EM QUALQUER BANCO', 2, 1, 'DM')",
                  {cnab, pasta + "/Remessa", pasta + "/Retorno"});
    d.Commit();
}

class RemessaBoleto : public testsupport::BancoTeste
{
protected:
    QString exe;
    QString cobranca; // Remessa/ and Retorno/ below it
    // Declared before cbr, which is built on *d, so that cbr is also destroyed first if TearDown
    // does not run.
    std::unique_ptr<TDados> d;
    std::unique_ptr<TdtmCBR> cbr;
    // Optional so that a test can emplace another clock halfway through.
    std::optional<TServico<TAmbiente>::Troca> ambiente;

    void SetUp() override
    {
        BancoTeste::SetUp();
        exe = pasta.filePath("exe") + "/";
        cobranca = pasta.filePath("cobranca");
        QDir().mkpath(exe);
        QDir().mkpath(cobranca + "/Remessa");
        QDir().mkpath(cobranca + "/Retorno");
        // The clock is in place before the connection opens, so nothing done through it sees the
        // real time.
        ambiente.emplace(std::make_unique<TAmbienteFixo>(kAgora));
        conectar();
        d->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF, CIDADE, ENDERECO, NUMERO, BAIRRO, CEP) "
                   "VALUES (1, 'Loja Demonstração Ltda', 'LOJA', '12.345.678/0001-95', 'SP', 'São Paulo', 'Rua B', '10', "
                   "'Centro', '01001000')");
        d->Executa("INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, UF) VALUES (2, 'Filial', 'FILIAL', "
                   "'11.222.333/0001-81', 'SP')");
        d->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, CLI) "
                   "VALUES (10, 'José da Conceição', '123.456.789-09', 'Rua São João', '100', 'Centro', 'São Paulo', 'SP', "
                   "'01001000', 'S')");
        d->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, CLI) "
                   "VALUES (11, 'Mercado Bom Preço Ltda', '11.222.333/0001-81', 'Av. Paulista', '1000', 'Bela Vista', "
                   "'São Paulo', 'SP', '01310100', 'S')");
        // Twelve digits are neither a CPF (11) nor a CNPJ (14).
        d->Executa("INSERT INTO PESSOA (CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP, CLI) "
                   "VALUES (12, 'Doze Dígitos', '123456789012', 'Rua C', '1', 'Centro', 'São Paulo', 'SP', '01001000', 'S')");
        d->Commit();
        // conectar opened company 1 before its row was inserted, so it is opened again now that
        // there is data to load.
        d->AbreEmpresa();
        configurar(*d, cobranca, "cobBancoSicoob", "CNAB 240");
    }
    void TearDown() override
    {
        // Released in the reverse order of creation: cbr uses d.
        cbr.reset();
        d.reset();
        ambiente.reset();
        BancoTeste::TearDown();
    }
    // Drops the base fixture's own connection and opens one as user 1 of company 1. Call
    // desconectar before using it again, since assigning d would otherwise destroy the connection
    // under a living cbr.
    void conectar()
    {
        dados.reset();
        d = std::make_unique<TDados>(nullptr, exe);
        ASSERT_TRUE(d->Conectar(testsupport::ConfigDoTeste(arquivo)));
        d->idEmpresa = 1;
        d->idUsuario = 1;
        d->AbreEmpresa();
        cbr = std::make_unique<TdtmCBR>(*d);
    }
    void desconectar()
    {
        cbr.reset();
        d.reset();
    }
    TRemessaBoleto rem() { return TRemessaBoleto(*d, *cbr); }
    // Inserts an open boleto with nothing received, so valor goes into both VALOR and VL_RESTANTE.
    // For example receber(91, 391, "10.00", ...) stores CODIGO 91, DOC "V91" and NBOLETO 391. The
    // defaults make it eligible for nova; the later parameters exist to break one condition at a
    // time.
    void receber(int codigo, int nboleto, const char* valor, const QDate& vencimento, int cliente = 10,
                 const char* situacao = "A", const char* tipo = "B", const char* remessa = "N",
                 const char* reenviar = "N", int empresa = 1)
    {
        d->Executa("INSERT INTO CRECEBER (CODIGO, DATA, FKCLIENTE, DOC, DTVENCIMENTO, VALOR, DESCONTO, JUROS, VRECEBIDO, "
                   "VL_RESTANTE, SITUACAO, TIPO, NBOLETO, FKEMPRESA, REMESSA, REMESSA_REENVIAR, HISTORICO) "
                   "VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?, ?, ?, ?, ?, 'VENDA')",
                   {codigo, QDate(2026, 12, 1), cliente, QStringLiteral("V%1").arg(codigo), vencimento,
                    QString::fromLatin1(valor), QString::fromLatin1(valor), situacao, tipo, nboleto, empresa, remessa,
                    reenviar});
        d->Commit();
    }
    // NULL and no row both come back as an empty string, and the padding of CHAR columns is
    // trimmed.
    QString col(const QString& sql, const QVariantList& p = {}) { return d->Valor(sql, p).toString().trimmed(); }
    int contar(const QString& sql, const QVariantList& p = {}) { return d->Valor(sql, p).toInt(); }
    // A saved remittance with the eligible receivables of the company.
    qint64 nova()
    {
        TRemessaBoleto r = rem();
        TCabecalhoRemessa c = r.NovoCabecalho();
        // The receivables are tied to the header's UUID before the header itself is stored; Gravar
        // then saves the remittance they belong to.
        r.IncluirTitulos(c.uuid);
        return r.Gravar(c);
    }
    QStringList arquivos() const { return QDir(cobranca + "/Remessa").entryList(QDir::Files, QDir::Name); }
    // Returns the message of the EDados that f throws, or an empty string when f ends normally.
    // Other exception types pass through and fail the test.
    static QString erro(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EDados& e) {
            return e.Message();
        }
        return {};
    }
};

} // namespace remessateste
