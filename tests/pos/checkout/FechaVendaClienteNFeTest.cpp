// The customer checks of an NF-e from the checkout, the completion of the customer's
// registration, the bill split and the sale's observations.
#include "tests/pos/checkout/FechaVendaFixture.h"

namespace {

using TFalta = TFechamentoVenda::TFaltaCadastro;

// Adds two helpers that store and commit a customer and tie it to a sale. The table-driven tests
// keep one sale, rebuild customer 50 for each case and open a new TFechamentoVenda each time, so
// nothing an earlier object may have loaded can carry over.
class ClienteNFeTeste : public FechaVendaTeste
{
protected:
    // A customer with every item an NF-e needs; `ajuste` is run on its row afterwards.
    void cliente(int codigo, const char* cnpj, const char* ajuste = nullptr)
    {
        // A plain INSERT, so the code must be free: tests that call this in a loop delete the row
        // first. ISENTO '0' together with a filled IE is the starting point that the adjustments
        // then break.
        exec(
            *dados,
            "INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO, CNPJ, IE, ISENTO, ENDERECO, NUMERO, BAIRRO, CEP, MUNICIPIO, UF, CODMUN, EMAIL1) "
            "VALUES (?, 'CLIENTE NFE', 'S', 'S', ?, '110042490114', '0', 'RUA A', '10', 'CENTRO', '01001000', 'SAO PAULO', 'SP', 3550308, "
            "'c@loja.com')",
            {codigo, QString::fromLatin1(cnpj)});
        // Only the customer code is bound, so `ajuste` must contain exactly one placeholder.
        if (ajuste) exec(*dados, ajuste, {codigo});
        dados->Commit();
    }
    // Takes a QVariant so that a sale can also be left with no customer, by passing a null. Inside
    // this body the parameter hides the cliente() helper.
    void clienteDaVenda(int venda, const QVariant& cliente)
    {
        exec(*dados, "UPDATE VENDAS_MASTER SET ID_CLIENTE = ? WHERE CODIGO = ?", {cliente, venda});
        dados->Commit();
    }
};

TEST_F(ClienteNFeTeste, ClienteIdentificado)
{
    struct Caso
    {
        const char* nome;
        QVariant cliente;
        const char* cnpj;
        bool esperado;
    };
    // The first two rows leave the sale without customer 50, so that customer's document plays no
    // part in them. For 529.982.247 the check digits work out to 2 and 5, which is why -25 passes
    // and -26 fails. The 12-digit row is that same valid CPF with a 1 appended, so a check that
    // read just the first 11 digits would wrongly accept it.
    const Caso casos[] = {
        {"sem cliente", QVariant(QMetaType(QMetaType::Int)), "", false},
        {"consumidor padrao", 1, "", false},
        {"CPF valido com pontuacao", 50, "529.982.247-25", true},
        {"CPF com digito errado", 50, "529.982.247-26", false},
        {"CNPJ valido", 50, "11.222.333/0001-81", true},
        {"CNPJ com digito errado", 50, "11.222.333/0001-82", false},
        {"12 digitos", 50, "529982247251", false},
        {"sem documento", 50, "", false},
    };
    venda(30, {"10.00"});
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Removes the row left by the previous case; on the first pass there is nothing to delete.
        // The commit inside cliente() covers this deletion too.
        exec(*dados, "DELETE FROM PESSOA WHERE CODIGO = 50");
        cliente(50, c.cnpj);
        clienteDaVenda(30, c.cliente);
        EXPECT_EQ(TFechamentoVenda(*dados, 30).ClienteIdentificadoNFe(), c.esperado);
    }
}

TEST_F(ClienteNFeTeste, CadastroCompletoParaNFe)
{
    struct Caso
    {
        const char* nome;
        const char* ajuste;
        // In the order the method reports them, because the expected text is joined in this order.
        std::vector<TFalta> faltas;
    };
    // An empty IE is missing only with ISENTO '0'; with '1' or '2' the registration is still
    // complete. '0100100' has 7 digits where a CEP needs 8. The last row mixes NULL, an empty
    // string, a single space and a zero city code, and each of them must count as not filled in.
    const Caso casos[] = {
        {"completo", nullptr, {}},
        {"sem IE contribuinte", "UPDATE PESSOA SET IE = '' WHERE CODIGO = ?", {TFalta::IE}},
        {"sem IE isento", "UPDATE PESSOA SET IE = NULL, ISENTO = '1' WHERE CODIGO = ?", {}},
        {"sem IE nao contribuinte", "UPDATE PESSOA SET IE = NULL, ISENTO = '2' WHERE CODIGO = ?", {}},
        {"CEP curto", "UPDATE PESSOA SET CEP = '0100100' WHERE CODIGO = ?", {TFalta::CEP}},
        {"UF de uma letra", "UPDATE PESSOA SET UF = 'S' WHERE CODIGO = ?", {TFalta::UF}},
        {"tudo faltando",
         "UPDATE PESSOA SET IE = ' ', ENDERECO = NULL, NUMERO = ' ', BAIRRO = NULL, CEP = NULL, MUNICIPIO = '', UF = NULL, "
         "CODMUN = 0 WHERE CODIGO = ?",
         {TFalta::IE, TFalta::Endereco, TFalta::Numero, TFalta::Bairro, TFalta::CEP, TFalta::Municipio, TFalta::UF,
          TFalta::CodigoMunicipio}},
    };
    venda(31, {"10.00"});
    // The sale points at customer 50 before that row exists, and keeps doing so while the loop
    // deletes and reinserts it.
    clienteDaVenda(31, 50);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        exec(*dados, "DELETE FROM PESSOA WHERE CODIGO = 50");
        cliente(50, "529.982.247-25", c.ajuste);
        QStringList esperado;
        for (auto f : c.faltas) esperado << TFechamentoVenda::TextoCadastroIncompleto(f);
        // Starts with junk so that the complete cases prove the method clears the output text
        // instead of leaving it untouched.
        QString faltas = QStringLiteral("lixo");
        EXPECT_EQ(TFechamentoVenda(*dados, 31).CadastroClienteCompletoNFe(faltas), c.faltas.empty());
        EXPECT_EQ(faltas, esperado.join('\n'));
    }
    // With the customer gone, the result is one message of its own, not the list of eight missing
    // items.
    exec(*dados, "DELETE FROM PESSOA WHERE CODIGO = 50");
    dados->Commit();
    QString faltas;
    EXPECT_FALSE(TFechamentoVenda(*dados, 31).CadastroClienteCompletoNFe(faltas));
    EXPECT_EQ(faltas, QString::fromUtf8("Cliente não encontrado no cadastro."));
}

TEST_F(ClienteNFeTeste, TextosDoCadastroIncompleto)
{
    // The test above builds its expected text by calling this same function, so a changed wording
    // would still pass there. This table is what pins the literal words, bullet included.
    const std::pair<TFalta, const char*> textos[] = {
        {TFalta::IE, "• Inscrição Estadual obrigatória ou marcar cliente como ISENTO"},
        {TFalta::Endereco, "• Endereço obrigatório"},
        {TFalta::Numero, "• Número do endereço obrigatório"},
        {TFalta::Bairro, "• Bairro obrigatório"},
        {TFalta::CEP, "• CEP inválido (deve ter 8 dígitos)"},
        {TFalta::Municipio, "• Município obrigatório"},
        {TFalta::UF, "• UF obrigatória"},
        {TFalta::CodigoMunicipio, "• Código IBGE do município obrigatório"},
    };
    for (const auto& [f, t] : textos) EXPECT_EQ(TFechamentoVenda::TextoCadastroIncompleto(f), QString::fromUtf8(t));
}

TEST_F(ClienteNFeTeste, CompletarCadastroGravaSoOQueOFormularioMudou)
{
    venda(32, {"10.00"});
    // Leaves three gaps to fill: no address, no city code and a CEP of 4 digits.
    cliente(50, "529.982.247-25", "UPDATE PESSOA SET ENDERECO = NULL, CODMUN = NULL, CEP = '0100' WHERE CODIGO = ?");
    clienteDaVenda(32, 50);
    TFechamentoVenda f(*dados, 32);

    // Left without saving: nothing changes.
    EXPECT_EQ(f.CompletarCadastroCliente([](TFechamentoVenda::TCadastroClienteNFe&) { return false; }), "");
    EXPECT_TRUE(dados->Valor("SELECT ENDERECO FROM PESSOA WHERE CODIGO = 50").isNull());

    // The callback stands in for the form: it receives the stored data, edits it in place and
    // returns true to save.
    const QString erro = f.CompletarCadastroCliente([this](TFechamentoVenda::TCadastroClienteNFe& c) {
        EXPECT_EQ(c.codigo, 50);
        EXPECT_EQ(c.cep, "0100");
        // Someone else changes the e-mail while the form is open; the form does not touch it.
        exec(*dados, "UPDATE PESSOA SET EMAIL1 = 'outro@loja.com' WHERE CODIGO = 50");
        dados->Commit();
        c.endereco = "AV. PAULISTA";
        c.cep = "01310-100";
        c.codmun = 3550308;
        return true;
    });
    EXPECT_EQ(erro, "");
    EXPECT_EQ(dados->Valor("SELECT ENDERECO FROM PESSOA WHERE CODIGO = 50").toString(), "AV. PAULISTA");
    // The mask is dropped on saving: "01310-100" is stored as "01310100", the 8 digits that the
    // completeness check asks for.
    EXPECT_EQ(dados->Valor("SELECT CEP FROM PESSOA WHERE CODIGO = 50").toString(), "01310100");
    EXPECT_EQ(dados->Valor("SELECT CODMUN FROM PESSOA WHERE CODIGO = 50").toInt(), 3550308);
    EXPECT_EQ(dados->Valor("SELECT EMAIL1 FROM PESSOA WHERE CODIGO = 50").toString(), "outro@loja.com");
    QString faltas;
    // The same object must see the saved data, not what the customer looked like before the form.
    EXPECT_TRUE(f.CadastroClienteCompletoNFe(faltas)) << faltas.toStdString();

    // A form that fails, and a customer gone from the register.
    EXPECT_EQ(f.CompletarCadastroCliente(
                  [](TFechamentoVenda::TCadastroClienteNFe&) -> bool { throw std::runtime_error("sem tela"); }),
              QString::fromUtf8("Erro ao abrir o cadastro do cliente: sem tela"));
    exec(*dados, "DELETE FROM PESSOA WHERE CODIGO = 50");
    dados->Commit();
    bool chamado = false;
    // The assignment yields true, so this form would both record its call and ask to save. The
    // missing customer has to be noticed before the form opens.
    EXPECT_EQ(f.CompletarCadastroCliente([&](TFechamentoVenda::TCadastroClienteNFe&) { return chamado = true; }),
              QString::fromUtf8("Cliente não encontrado no cadastro."));
    EXPECT_FALSE(chamado);
}

TEST_F(ClienteNFeTeste, VendaComDocumentoJaEmitido)
{
    struct Caso
    {
        const char* nfce;
        const char* nfe;
        const char* texto;
    };
    // NFC-e is looked at first: with both flags at 'S' its message wins. A NULL flag counts as not
    // issued, so the last row falls through to the NF-e message.
    const Caso casos[] = {
        {"N", "N", ""},
        {"S", "N", "Esta venda já possui NFCe emitida.\nNão é possível emitir NFe para a mesma venda."},
        {"S", "S", "Esta venda já possui NFCe emitida.\nNão é possível emitir NFe para a mesma venda."},
        {nullptr, "S", "Esta venda já possui NFe emitida."},
    };
    venda(33, {"10.00"});
    for (const auto& c : casos) {
        // A null needs a typed QVariant here, since a null char pointer cannot be turned into the
        // text to bind.
        exec(*dados, "UPDATE VENDAS_MASTER SET FLAG_NFCE = ?, FLAG_NFE = ? WHERE CODIGO = 33",
             {c.nfce ? QVariant(QString::fromLatin1(c.nfce)) : QVariant(QMetaType(QMetaType::QString)),
              QString::fromLatin1(c.nfe)});
        dados->Commit();
        EXPECT_EQ(TFechamentoVenda(*dados, 33).VendaJaTemDocumentoNFe(), QString::fromUtf8(c.texto))
            << (c.nfce ? c.nfce : "null");
    }
}

TEST_F(FechaVendaTeste, ValorPorPessoa)
{
    struct Caso
    {
        const char* total;
        int pessoas;
        const char* esperado;
    };
    // Shares are rounded to the cent, halves upwards: 100.00 / 6 = 16.666... gives 16.67, and 0.05
    // / 2 = 0.025 gives 0.03, where rounding half to even would give 0.02. With 25 people the
    // divisor stops at 20, so 10.00 gives 0.50 and not 0.40.
    const Caso casos[] = {
        {"90.00", 1, "90.00"}, {"100.00", 3, "33.33"}, {"100.00", 6, "16.67"},
        {"0.05", 2, "0.03"},   {"10.00", 0, "10.00"}, // below 1 counts as 1
        {"10.00", 25, "0.50"},                        // above 20 counts as 20
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFechamentoVenda::ValorPorPessoa(C(c.total), c.pessoas), C(c.esperado))
            << c.total << " / " << c.pessoas;
    venda(34, {"45.00", "45.00"});
    // This overload takes the amount from the sale: 45.00 + 45.00 = 90.00, split by 4.
    EXPECT_EQ(TFechamentoVenda(*dados, 34).ValorPorPessoa(4), C("22.50"));
}

TEST_F(FechaVendaTeste, ObservacoesLidasEGravadas)
{
    venda(35, {"10.00"});
    exec(*dados, "UPDATE VENDAS_MASTER SET OBSERVACOES = 'ENTREGAR NA PORTARIA' WHERE CODIGO = 35");
    dados->Commit();
    TFechamentoVenda f(*dados, 35);
    EXPECT_EQ(f.Observacoes(), "ENTREGAR NA PORTARIA");
    f.GravarObservacoes(QString::fromUtf8("Troco para 50\nLigar antes"));
    // Read through a second object, so the text must have reached the database with its line break
    // and not just the memory of `f`.
    EXPECT_EQ(TFechamentoVenda(*dados, 35).Observacoes(), QString::fromUtf8("Troco para 50\nLigar antes"));
    f.GravarObservacoes(QString());
    // Clearing the text stores NULL, not an empty string.
    EXPECT_TRUE(dados->Valor("SELECT OBSERVACOES FROM VENDAS_MASTER WHERE CODIGO = 35").isNull());
}

} // namespace
