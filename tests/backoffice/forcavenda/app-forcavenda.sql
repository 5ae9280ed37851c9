-- The sales-force app's tables as the back office uses them (MariaDB/MySQL).
CREATE TABLE pessoa (
  codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  tipo VARCHAR(10), cnpj VARCHAR(20), ie VARCHAR(20), fantasia VARCHAR(50), razao VARCHAR(100),
  endereco VARCHAR(50), numero VARCHAR(10), complemento VARCHAR(50), codmun INT, municipio VARCHAR(35),
  bairro VARCHAR(35), uf VARCHAR(2), cep VARCHAR(8), celular1 VARCHAR(14), celular2 VARCHAR(14),
  isento VARCHAR(1), codigolocal INT
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
CREATE TABLE orcamento (
  codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  data DATE, fk_cliente INT, forma_pagamento VARCHAR(60), validade INT, situacao CHAR(1) DEFAULT 'A',
  total DECIMAL(15,2), subtotal DECIMAL(15,2), percentual DECIMAL(15,2), desconto DECIMAL(15,2),
  codigolocal INT, fk_vendedor INT
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
CREATE TABLE orcamento_item (
  codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  fk_orcamento INT, fk_produto INT, qtd DECIMAL(15,3), preco DECIMAL(15,2), total DECIMAL(15,2), codigolocal INT
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
CREATE TABLE produto (
  codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(50), tipo VARCHAR(30), codbarra VARCHAR(20), referencia VARCHAR(50), unidade VARCHAR(3),
  pr_custo DECIMAL(15,2), pr_venda DECIMAL(15,2), qtd_atual DECIMAL(10,2)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
CREATE TABLE cidade (
  codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  descricao VARCHAR(35), coduf INT, uf VARCHAR(2)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
CREATE TABLE vendedor (
  codigo INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  nome VARCHAR(30)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;
