#pragma once
#include "common/dados/Dados.h"
#include "common/base/ServicoDialogo.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace testsupport {

// Path of a database holding the whole schema, made once per build of the schema scripts and
// shared by every test process (creation is slow; copying is not).
QString BancoModelo();
// A fresh copy of the model database in `pasta`.
QString CopiaDoModelo(const QString& pasta, const QString& nome = QStringLiteral("teste.fdb"));

// A data module connected to database `arquivo` (a child process, a program's database after its
// run); nullptr with `erro` set when it cannot connect.
std::unique_ptr<TDados> ConectarBanco(const QString& arquivo, QString* erro = nullptr);

// Each test gets its own throwaway database, a connected TDados, a scripted dialog service
// and a log folder of its own.
class BancoTeste : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a second TDados on the same file (another terminal).
    std::unique_ptr<TDados> OutraConexao();

    QTemporaryDir pasta;
    QString arquivo;
    std::unique_ptr<TDados> dados;
    ServicoDialogoRoteiro* dialogos = nullptr;

private:
    std::unique_ptr<ServicoDialogo> m_dialogoAnterior;
};

// Product `codigo` as a bare row (left as it is when it exists): the product that a fixture's sale
// or document lines name, since those lines must point at a registered product.
void GarantirProduto(TDados& dados, int codigo, const QString& descricao = QStringLiteral("PRODUTO DE TESTE"));

// The shape of an older database, whose `tabela` kept lines of products deleted before the foreign
// key `restricao` could be added: the key is dropped (and committed).
void SemChaveEstrangeira(TDados& dados, const QString& tabela, const QString& restricao);

} // namespace testsupport
